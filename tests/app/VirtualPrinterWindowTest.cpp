// The tool printing to the virtual printer over loopback TCP, as the run command sets them up:
// a receipt from the Text tab comes out as a PNG whose log holds the text; a barcode the printer
// refuses, sent anyway, is said to be sent, not done, and the printer marks it refused.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QtTest>

#include "JobFiles.h"
#include "VirtualPrinterServer.h"
#include "Widget.h"
#include "support/WindowDriver.h"
#include "support/WindowSuite.h"

// The virtual printer served on a free loopback port, its jobs in a folder.
struct ServedVirtualPrinter {
    explicit ServedVirtualPrinter(const QString& folder)
        : jobs(folder),
          files(folder.toStdString()),
          printer(576, &files, &conditions, nullptr, &font),
          server(&printer, Options()) {
        started = JobFiles::MakeFolder(folder.toStdString(), &error) && server.Start(&error);
    }
    static VirtualPrinterServer::Options Options() {
        VirtualPrinterServer::Options options;
        options.port = 0;
        options.answerDiscovery = false;
        return options;
    }
    QString Job(int number, const char* extension) const {
        QFile file(jobs + QString("/job-%1.%2").arg(number, 4, 10, QChar('0')).arg(extension));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QString jobs;
    std::string error;
    bool started = false;
    GlyphFont font;
    PrinterConditions conditions;
    JobFiles files;
    VirtualPrinter printer;
    VirtualPrinterServer server;
};

class VirtualPrinterWindowTest : public WindowSuite {
    Q_OBJECT
  private slots:
    void init() { startTest(); }

    void refusedBarcodeSentAnywayIsSentNotDone_data() {
        QTest::addColumn<bool>("checkPrinted");
        QTest::addColumn<QString>("status");
        const QString sent =
            "Sent PrintBarcode anyway (invalid character \"A\" in data: EAN13 "
            "takes digits only)";
        QTest::newRow("check printed off") << false << sent;
        QTest::newRow("check printed on") << true << sent + "; PrintBarcode: Printed";
    }
    void refusedBarcodeSentAnywayIsSentNotDone() {
        QFETCH(bool, checkPrinted);
        QFETCH(QString, status);
        const QTemporaryDir jobs;  // each run's jobs apart from the other tests'
        ServedVirtualPrinter served(jobs.path());
        QVERIFY2(served.started, served.error.c_str());
        Widget w;
        Child<QCheckBox>(w, "checkBoxCheckPrinted")->setChecked(checkPrinted);
        QVERIFY(OpenTcpFromWindow(w, served.server.Port()));
        Child<QComboBox>(w, "cbxBarcodeType")->setCurrentIndex(2);  // EAN13
        Child<QLineEdit>(w, "lineEditBarcode")->setText("ABC12");
        watcher->queueButton("Send anyway");
        Click(w, "btnPrintBarcode");
        QCOMPARE(Messages().size(), 1);
        QCOMPARE(Child<QLabel>(w, "labelPrintStatus")->text(), status);
        Click(w, "btnClosePort");
        QVERIFY(WaitUntil([&] { return served.server.ConnectionsServed() == 1; }));
        served.server.Stop();
        // The refusal is in the job it belongs to, which is the refused barcode's mark alone.
        const QString log = served.Job(1, "log");
        QVERIFY2(log.contains("not printed: invalid character \"A\" in data"), qPrintable(log));
        QVERIFY2(served.Job(1, "txt").startsWith("REFUSED EAN13 \"ABC12\""),
                 qPrintable(served.Job(1, "txt")));
    }

    void textTabPrintsAReceiptToTheVirtualPrinter() {
        const QString jobs = dir.path() + "/jobs";
        std::string error;
        QVERIFY(JobFiles::MakeFolder(jobs.toStdString(), &error));
        GlyphFont font;
        PrinterConditions conditions;
        JobFiles files(jobs.toStdString());
        VirtualPrinter printer(576, &files, &conditions, nullptr, &font);
        VirtualPrinterServer::Options options;
        // Port 0 makes the system pick a free port, so the real number is known only from
        // server.Port() after Start.
        options.port = 0;
        options.answerDiscovery = false;
        VirtualPrinterServer server(&printer, options);
        QVERIFY2(server.Start(&error), error.c_str());

        Widget w;
        QVERIFY(OpenTcpFromWindow(w, server.Port()));
        Child<QTextEdit>(w, "textEdit")->setPlainText(QString::fromUtf8("虚拟打印机 Receipt 42"));
        Click(w, "btnPrintText");
        QCOMPARE(Messages(), QStringList());
        Click(w, "btnClosePort");
        // Closing the port in the window does not mean the server has finished with the
        // connection, so its count is awaited before the job is read.
        QVERIFY(WaitUntil([&] { return server.ConnectionsServed() == 1; }));
        server.Stop();

        QVERIFY(QFile::exists(jobs + "/job-0001.png"));
        QFile log(jobs + "/job-0001.log");
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QString decoded = QString::fromUtf8(log.readAll());
        QVERIFY2(decoded.contains("text: \"虚拟打印机 Receipt 42\""), qPrintable(decoded));
        QVERIFY(!decoded.contains("unknown"));
    }
};

QTEST_MAIN(VirtualPrinterWindowTest)
#include "VirtualPrinterWindowTest.moc"
