// The window's Diagnose button: it comes beside the reason when a port fails to open, shows the
// doctor's report for that port, and goes when a port opens.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

#include "LoopbackTcpPeer.h"
#include "Widget.h"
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

}  // namespace

class DiagnoseWindowTest : public WindowSuite {
    Q_OBJECT

  private slots:
    void init() { startTest(); }

    void aFailedOpenOffersTheDoctorsReportForThatPort() {
        Widget w;
        w.show();
        // A port nobody listens on: a listener the test closes again.
        int port = 0;
        {
            LoopbackTcpPeer closed;
            port = closed.Port();
        }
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
};

QTEST_MAIN(DiagnoseWindowTest)
#include "DiagnoseWindowTest.moc"
