// The window's Diagnose button: it comes beside the reason when a port fails to open, shows the
// doctor's report for that port, and goes when a port opens.
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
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

// The commands the report shows after "fix: ", one a line.
QString shownFixes(const QString& report) {
    QStringList fixes;
    const QString mark = "fix: ";
    for (const QString& line : report.split('\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(mark)) fixes << trimmed.mid(mark.size());
    }
    return fixes.join('\n');
}

// The most lines the layout breaks one of the report's lines into.
int mostLinesOfOne(QPlainTextEdit* text) {
    int most = 0;
    for (QTextBlock block = text->document()->begin(); block.isValid(); block = block.next())
        most = std::max(most, block.layout()->lineCount());
    return most;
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

    // In a dialog narrower than the report's lines, each stays one line and the view scrolls
    // sideways; the copy button takes the fix commands and nothing else.
    void theFixesAreCopiedAloneAndLinesStayWhole() {
        Widget w;
        w.show();
        const int port = refusedPort();
        ChooseTcpInWindow(w, port);
        Child<QPushButton>(w, "btnOpenPort")->click();
        auto* diagnose = Child<QPushButton>(w, "btnDiagnose");
        QVERIFY(WaitUntil([&] { return diagnose->isVisible(); }));
        diagnose->click();
        QVERIFY(WaitUntil([] { return shownDiagnosis() != nullptr; }));
        QPlainTextEdit* report = shownDiagnosis();
        QVERIFY(WaitUntil([&] { return report->toPlainText().contains("Port\n"); }, 60000));
        report->window()->resize(320, 480);  // narrower than most of the report's lines
        QTest::qWait(100);                   // the layout of the text at that width

        QCOMPARE(mostLinesOfOne(report), 1);
        QVERIFY(report->horizontalScrollBar()->maximum() > 0);

        const QString fixes = shownFixes(report->toPlainText());
        QVERIFY2(fixes.contains("ip route get 127.0.0.1"), qPrintable(report->toPlainText()));
        QApplication::clipboard()->setText("before");
        auto* copy = report->window()->findChild<QPushButton*>("btnCopyFixes");
        QVERIFY(copy != nullptr);
        copy->click();
        QCOMPARE(QApplication::clipboard()->text(), fixes + "\n");
        report->window()->close();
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
