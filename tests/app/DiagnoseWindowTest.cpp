// The window's Diagnose button: it comes beside the reason when a port fails to open, shows the
// doctor's report for that port, and goes when a port opens.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QThreadPool>
#include <QtTest>

#include "LoopbackTcpPeer.h"
#include "Widget.h"
#include "support/SilentPrintServer.h"
#include "support/WindowDriver.h"
#include "support/WindowSuite.h"

namespace {

QPlainTextEdit* shownDiagnosis() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == "diagnosisDialog" && window->isVisible())
            return window->findChild<QPlainTextEdit*>("textDiagnosis");
    }
    return nullptr;
}

// A port nobody listens on: a listener the test closes again.
int refusedPort() {
    LoopbackTcpPeer closed;
    return closed.Port();
}

}  // namespace

class DiagnoseWindowTest : public WindowSuite {
    Q_OBJECT

  private slots:
    // The doctor asks the print service about its queues: the suite's own, at a path where
    // nothing listens unless a test serves it.
    void initTestCase() { qputenv("CUPS_SERVER", printServerPath().toLocal8Bit()); }
    void init() { startTest(); }

    void aFailedOpenOffersTheDoctorsReportForThatPort() {
        Widget w;
        w.show();
        const int port = refusedPort();
        auto* diagnose = Child<QPushButton>(w, "btnDiagnose");
        QVERIFY(!diagnose->isVisible());
        ChooseTcpInWindow(w, port);
        Child<QPushButton>(w, "btnOpenPort")->click();
        QVERIFY(WaitUntil([&] { return diagnose->isVisible(); }));
        QVERIFY(Child<QLabel>(w, "labelOpenError")->text().contains("Connection refused"));

        diagnose->click();
        QVERIFY(WaitUntil([] { return shownDiagnosis() != nullptr; }));
        const QString expected = "Corvanta doctor for tcp:127.0.0.1:" + QString::number(port);
        QVERIFY(
            WaitUntil([&] { return shownDiagnosis()->toPlainText().startsWith(expected); }, 60000));
        QVERIFY2(shownDiagnosis()->toPlainText().contains(
                     "[problem] The port does not connect: Connection refused"),
                 qPrintable(shownDiagnosis()->toPlainText()));
        shownDiagnosis()->window()->close();

        LoopbackTcpPeer printer;
        QVERIFY(OpenTcpFromWindow(w, printer.Port()));
        QVERIFY(!diagnose->isVisible());
        Messages();
    }

    // The checks wait on a print service that never answers; closing the dialog meanwhile
    // returns to the window, whose event loop goes on while they wait, and their report, when it
    // comes, goes nowhere.
    void closingTheDialogWhileChecksWaitLeavesThemBehind() {
        Widget w;
        w.show();
        auto* diagnose = Child<QPushButton>(w, "btnDiagnose");
        const int port = refusedPort();
        ChooseTcpInWindow(w, port);
        Child<QPushButton>(w, "btnOpenPort")->click();
        QVERIFY(WaitUntil([&] { return diagnose->isVisible(); }));

        {
            SilentPrintServer printServer(printServerPath().toStdString(),
                                          std::chrono::seconds(60));
            diagnose->click();
            QVERIFY(WaitUntil([] { return shownDiagnosis() != nullptr; }));
            QVERIFY(WaitUntil([&] { return printServer.Holding(); }, 30000));
            const QPointer<QWidget> dialog = shownDiagnosis()->window();
            dialog->close();
            QVERIFY(WaitUntil([&] { return dialog.isNull(); }, 30000));
            // Gone while its checks still wait: the print server has not let them go.
            QVERIFY(printServer.Holding());
            QVERIFY(!printServer.TimedOut());
        }
        // Let go, the checks end and their report finds no dialog.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(60000));
        QTest::qWait(100);
        QVERIFY(shownDiagnosis() == nullptr);

        diagnose->click();
        QVERIFY(WaitUntil([] { return shownDiagnosis() != nullptr; }));
        const QString expected = "Corvanta doctor for tcp:127.0.0.1:" + QString::number(port);
        QVERIFY(
            WaitUntil([&] { return shownDiagnosis()->toPlainText().startsWith(expected); }, 60000));
        shownDiagnosis()->window()->close();
        Messages();
    }

  private:
    QString printServerPath() const { return dir.path() + "/cups.sock"; }
};

QTEST_MAIN(DiagnoseWindowTest)
#include "DiagnoseWindowTest.moc"
