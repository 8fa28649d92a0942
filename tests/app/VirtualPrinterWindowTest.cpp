// The tool printing to the virtual printer over loopback TCP, as the run command sets them up:
// a receipt from the Text tab comes out as a PNG whose log holds the text.
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QtTest>

#include "JobFiles.h"
#include "VirtualPrinterServer.h"
#include "Widget.h"
#include "support/WindowDriver.h"
#include "support/WindowSuite.h"

// Runs a virtual printer server inside the test process, prints to it from a real window over TCP,
// and then reads what the server left on disk. The text goes from the form through the socket to
// the printer, which writes the job's picture and log into the jobs folder. Order matters: the
// folder exists before the printer is built, the server listens before the window connects, and
// the files are read only once the connection has been served and the server stopped.
class VirtualPrinterWindowTest : public WindowSuite {
    Q_OBJECT
  private slots:
    void init() { startTest(); }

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
