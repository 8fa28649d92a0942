// The status row and "did it print?": the virtual printer over loopback with its conditions
// switched while the window watches it, and a loopback peer that shows every byte the tool sends
// unasked.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QtTest>
#include <atomic>
#include <memory>
#include <string>

#include "JobFiles.h"
#include "LoopbackTcpPeer.h"
#include "VirtualPrinterServer.h"
#include "Widget.h"
#include "panels/TracePanel.h"
#include "session/StatusWatch.h"
#include "support/ScriptedPrinter.h"
#include "support/WindowDriver.h"
#include "support/WindowSuite.h"

namespace {

// Polls come about every two seconds; a few of them fit in this with room to spare.
constexpr int kFewPollsMs = 30000;

// The virtual printer served on a loopback port, its conditions the test's to switch.
struct ServedPrinter {
    explicit ServedPrinter(const QString& jobs) : files(jobs.toStdString()) {
        std::string error;
        JobFiles::MakeFolder(jobs.toStdString(), &error);
        printer = std::make_unique<VirtualPrinter>(576, &files, &conditions, nullptr, &font);
        VirtualPrinterServer::Options options;
        options.port = 0;
        options.answerDiscovery = false;
        server = std::make_unique<VirtualPrinterServer>(printer.get(), options);
        started = server->Start(&error);
    }
    ~ServedPrinter() { server->Stop(); }

    GlyphFont font;
    PrinterConditions conditions;
    JobFiles files;
    std::unique_ptr<VirtualPrinter> printer;
    std::unique_ptr<VirtualPrinterServer> server;
    bool started = false;
};

QString rowText(Widget& w) {
    return Child<QLabel>(w, "labelPrinterState")->text();
}

// The row shows a state the printer reported (not a poll that went unanswered) with these words.
bool rowSays(Widget& w, const QString& words) {
    const QString text = rowText(w);
    return !text.startsWith("No answer") && text.contains(words);
}

void chooseWatch(Widget& w, const QString& mode) {
    auto* combo = Child<QComboBox>(w, "comboBoxStatusWatch");
    combo->setCurrentIndex(combo->findText(mode));
}

// Whether the trace has read an answer as this mnemonic.
bool traceHasAnswer(Widget& w, const QString& mnemonic) {
    for (const TraceRow& row : w.tracePanel().model().rows()) {
        if (row.direction == TraceRow::Direction::Received && row.mnemonic == mnemonic) return true;
    }
    return false;
}

// A condition that keeps the printer from printing: what the check says of a job printed while it
// holds, and what the status line says once it cleared and the job printed.
struct Stopper {
    std::atomic<bool> PrinterConditions::*condition;
    const char* verdict;
    const char* printedAfter;
};
const Stopper kStoppers[] = {{&PrinterConditions::paperOut, "PrintText: No paper: not printed",
                              "PrintText: printed after the paper came back"},
                             {&PrinterConditions::coverOpen, "PrintText: Cover open: not printed",
                              "PrintText: printed after the cover was closed"},
                             {&PrinterConditions::offline, "PrintText: Printer off line",
                              "PrintText: printed once the printer was back on line"}};

// Stops the printer, opens the window on it with Check printed on and prints a text; whether the
// status line says it was not printed, and why.
bool printWhileStopped(Widget& w, ServedPrinter& printer, const Stopper& stopper) {
    printer.conditions.*stopper.condition = true;
    Child<QCheckBox>(w, "checkBoxCheckPrinted")->setChecked(true);
    if (!OpenTcpFromWindow(w, printer.server->Port())) return false;
    Child<QTextEdit>(w, "textEdit")->setPlainText("Held by the printer");
    Click(w, "btnPrintText");
    const QString status = Child<QLabel>(w, "labelPrintStatus")->text();
    if (status == stopper.verdict) return true;
    qWarning("%s", qPrintable(status));
    return false;
}

// Sends `hex` from the Cmd tab as the operator types it.
void sendHex(Widget& w, const QString& hex) {
    Child<QRadioButton>(w, "radioButtonHexSend")->setChecked(true);
    Child<QPlainTextEdit>(w, "plainTextEditSendCmd")->setPlainText(hex);
    Click(w, "btnSendCmd");
}

QByteArray received(LoopbackTcpPeer& peer, size_t count) {
    return QByteArray::fromStdString(peer.Receive(count, 2000));
}

}  // namespace

class PrinterStateWindowTest : public WindowSuite {
    Q_OBJECT

  private slots:
    void init() { startTest(); }

    void rowShowsOnlyWhileAPortIsOpen() {
        LoopbackTcpPeer peer;
        Widget w;
        auto* row = Child<QWidget>(w, "widgetPrinterState");
        QVERIFY(!row->isVisibleTo(&w));
        QVERIFY(OpenTcpFromWindow(w, peer.Port()));
        QVERIFY(row->isVisibleTo(&w));
        QCOMPARE(rowText(w), QString("Not watched"));
        Click(w, "btnClosePort");
        QVERIFY(!row->isVisibleTo(&w));
    }

    // Off sends nothing unasked; Polling sends the four status requests, Automatic asks for
    // automatic status once, and, with no answer, each says so.
    void watchDecidesWhatIsSentUnasked_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("row");
        QTest::newRow("off") << "Off" << QByteArray() << "Not watched";
        QTest::newRow("polling") << "Polling" << QByteArray::fromHex("100401100402100403100404")
                                 << "No answer";
        QTest::newRow("automatic") << "Automatic" << QByteArray::fromHex("1d610f") << "No answer";
    }
    void watchDecidesWhatIsSentUnasked() {
        QFETCH(QString, mode);
        QFETCH(QByteArray, sent);
        QFETCH(QString, row);
        LoopbackTcpPeer peer;
        Widget w;
        chooseWatch(w, mode);
        QVERIFY(OpenTcpFromWindow(w, peer.Port()) && peer.Accept());
        // Longer than two poll intervals, with the window's event loop running.
        QTest::qWait(5000);
        QCOMPARE(received(peer, 12).toHex(' '), sent.toHex(' '));
        QVERIFY2(WaitUntil([&] { return rowText(w) == row; }), qPrintable(rowText(w)));
        Click(w, "btnClosePort");
    }

    // A poll that goes unanswered says so and keeps the state last seen, with its time.
    void unansweredPollKeepsTheLastState() {
        LoopbackTcpPeer peer;
        Widget w;
        chooseWatch(w, "Polling");
        QVERIFY(OpenTcpFromWindow(w, peer.Port()) && peer.Accept());
        QCOMPARE(peer.Receive(12).size(), size_t(12));
        peer.Send(std::string("\x16\x12\x12\x12", 4));
        QVERIFY2(WaitUntil([&] { return rowSays(w, "On line · paper present"); }),
                 qPrintable(rowText(w)));
        const QRegularExpression keptState(
            "^No answer · last: On line · paper present .*\\(seen \\d\\d:\\d\\d:\\d\\d\\)$");
        QVERIFY2(WaitUntil([&] { return keptState.match(rowText(w)).hasMatch(); }, kFewPollsMs),
                 qPrintable(rowText(w)));
        Click(w, "btnClosePort");
    }

    // The longest state the row says, a poll unanswered after a full report, does not make the
    // window wider than it had to be while the row said "Watching…".
    void longStateDoesNotWidenTheWindow() {
        LoopbackTcpPeer peer;
        Widget w;
        chooseWatch(w, "Polling");
        QVERIFY(OpenTcpFromWindow(w, peer.Port()) && peer.Accept());
        QCOMPARE(rowText(w), QString("Watching…"));
        w.show();
        const int watchingWidth = w.minimumSizeHint().width();
        QCOMPARE(peer.Receive(12).size(), size_t(12));
        peer.Send(std::string("\x16\x12\x12\x12", 4));
        QVERIFY2(WaitUntil([&] { return rowText(w).startsWith("No answer · last: On line"); },
                           kFewPollsMs),
                 qPrintable(rowText(w)));
        QVERIFY2(
            w.minimumSizeHint().width() <= watchingWidth,
            qPrintable(QString("%1 > %2").arg(w.minimumSizeHint().width()).arg(watchingWidth)));
        Click(w, "btnClosePort");
    }

    // Either way of watching follows the paper running out and coming back, also with the trace
    // off (its reader of answers still reads the automatic blocks).
    void watchFollowsThePaper_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("traceRows");
        QTest::newRow("polling") << "Polling" << TracePanel::kDefaultMaxRows;
        QTest::newRow("automatic") << "Automatic" << TracePanel::kDefaultMaxRows;
        QTest::newRow("automatic, trace off") << "Automatic" << 0;
    }
    void watchFollowsThePaper() {
        QFETCH(QString, mode);
        QFETCH(int, traceRows);
        ServedPrinter printer(dir.path() + "/jobs");
        QVERIFY(printer.started);
        QSettings("Orvek", "Corvanta").setValue("TraceRows", traceRows);
        Widget w;
        chooseWatch(w, mode);
        QVERIFY(OpenTcpFromWindow(w, printer.server->Port()));
        QVERIFY2(WaitUntil([&] { return rowSays(w, "On line · paper present"); }, kFewPollsMs),
                 qPrintable(rowText(w)));
        printer.conditions.paperOut = true;
        QVERIFY2(WaitUntil([&] { return rowSays(w, "Off line · paper out"); }, kFewPollsMs),
                 qPrintable(rowText(w)));
        printer.conditions.paperOut = false;
        QVERIFY2(WaitUntil([&] { return rowSays(w, "On line · paper present"); }, kFewPollsMs),
                 qPrintable(rowText(w)));
        QVERIFY(rowText(w).contains(QRegularExpression("seen \\d\\d:\\d\\d:\\d\\d")));
        Click(w, "btnClosePort");
    }

    // Automatic asks for every report once, reads the blocks the printer sends, and turns the
    // reports off when the operator switches away and when the port closes.
    void automaticStatusIsAskedForReadAndTurnedOff() {
        LoopbackTcpPeer peer;
        Widget w;
        chooseWatch(w, "Automatic");
        QVERIFY(OpenTcpFromWindow(w, peer.Port()) && peer.Accept());
        QCOMPARE(received(peer, 3).toHex(' '), QByteArray("1d 61 0f"));
        peer.Send(std::string("\x1C\x00\x0C\x00", 4));  // off line, paper out
        QVERIFY2(WaitUntil([&] { return rowSays(w, "Off line · paper out"); }),
                 qPrintable(rowText(w)));
        peer.Send(std::string("\x14\x00", 2));  // on line, paper present, in two pieces
        peer.Send(std::string("\x00\x00", 2));
        QVERIFY2(WaitUntil([&] { return rowSays(w, "On line · paper present"); }),
                 qPrintable(rowText(w)));
        chooseWatch(w, "Off");
        QCOMPARE(received(peer, 3).toHex(' '), QByteArray("1d 61 00"));
        chooseWatch(w, "Automatic");
        QCOMPARE(received(peer, 3).toHex(' '), QByteArray("1d 61 0f"));
        WaitForActions(w);
        Click(w, "btnClosePort");
        QCOMPARE(received(peer, 3).toHex(' '), QByteArray("1d 61 00"));
    }

    // An answer is read as the answer to the request it answers: text in it whose bits happen to
    // look like an automatic status block ("PAGE" does) leaves the row as it was.
    void textInAnAnswerNeverMovesTheRow() {
        const std::string online = std::string("\x14\x00\x00\x00", 4);
        ScriptedPrinter printer([&](const std::string& request) {
            std::string reply;
            if (request.find("\x1D\x61\x0F") != std::string::npos) reply += online;
            if (request.find("\x1D\x49\x42") != std::string::npos) {
                reply += std::string("_PAGE PRINTERS\0", 15);  // GS I B: the maker's name
            }
            return reply;
        });
        Widget w;
        chooseWatch(w, "Automatic");
        QVERIFY(OpenTcpFromWindow(w, printer.Port()) && printer.Start());
        QVERIFY2(WaitUntil([&] { return rowSays(w, "On line · paper present"); }),
                 qPrintable(rowText(w)));
        const QString before = rowText(w);
        sendHex(w, "1D 49 42");
        QVERIFY(WaitUntil([&] { return traceHasAnswer(w, "identity B"); }));
        // The row hears of a block at most this often: one read with the answer would be shown
        // by now.
        QTest::qWait(4 * StatusWatch::kConditionIntervalMs);
        QCOMPARE(rowText(w), before);
        Click(w, "btnClosePort");
    }

    void watchAndCheckAreRemembered() {
        {
            Widget w;
            QCOMPARE(Child<QComboBox>(w, "comboBoxStatusWatch")->currentText(), QString("Off"));
            QVERIFY(!Child<QCheckBox>(w, "checkBoxCheckPrinted")->isChecked());
            chooseWatch(w, "Polling");
            Child<QCheckBox>(w, "checkBoxCheckPrinted")->setChecked(true);
        }
        Widget again;
        QCOMPARE(Child<QComboBox>(again, "comboBoxStatusWatch")->currentText(), QString("Polling"));
        QVERIFY(Child<QCheckBox>(again, "checkBoxCheckPrinted")->isChecked());
    }

    void checkPrintedSaysWhetherItPrinted_data() {
        QTest::addColumn<bool>("paperOut");
        QTest::addColumn<bool>("offline");
        QTest::addColumn<QString>("status");
        QTest::newRow("paper") << false << false << "PrintText: Printed";
        QTest::newRow("paper out") << true << false << "PrintText: No paper: not printed";
        QTest::newRow("off line") << false << true << "PrintText: Printer off line";
    }
    void checkPrintedSaysWhetherItPrinted() {
        QFETCH(bool, paperOut);
        QFETCH(bool, offline);
        QFETCH(QString, status);
        ServedPrinter printer(dir.path() + "/jobs");
        QVERIFY(printer.started);
        printer.conditions.paperOut = paperOut;
        printer.conditions.offline = offline;
        Widget w;
        Child<QCheckBox>(w, "checkBoxCheckPrinted")->setChecked(true);
        QVERIFY(OpenTcpFromWindow(w, printer.server->Port()));
        Child<QTextEdit>(w, "textEdit")->setPlainText("Did it print?");
        Click(w, "btnPrintText");
        QCOMPARE(Child<QLabel>(w, "labelPrintStatus")->text(), status);
        QCOMPARE(Messages(), QStringList());
        Click(w, "btnClosePort");
    }

    // A job held for want of paper (the cover open, off line) prints once the printer can again,
    // and the status line says so however the printer is watched (Off: the check itself follows
    // the held job up).
    void aHeldJobThatPrintsIsTold_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("stopper");
        QTest::newRow("paper out, off") << "Off" << 0;
        QTest::newRow("paper out, polling") << "Polling" << 0;
        QTest::newRow("paper out, automatic") << "Automatic" << 0;
        QTest::newRow("cover open, automatic") << "Automatic" << 1;
        QTest::newRow("off line, off") << "Off" << 2;
    }
    void aHeldJobThatPrintsIsTold() {
        QFETCH(QString, mode);
        QFETCH(int, stopper);
        ServedPrinter printer(dir.path() + "/jobs");
        QVERIFY(printer.started);
        Widget w;
        chooseWatch(w, mode);
        QVERIFY(printWhileStopped(w, printer, kStoppers[stopper]));
        auto* status = Child<QLabel>(w, "labelPrintStatus");
        printer.conditions.*kStoppers[stopper].condition = false;
        QVERIFY2(
            WaitUntil([&] { return status->text() != kStoppers[stopper].verdict; }, kFewPollsMs),
            qPrintable(status->text()));
        QCOMPARE(status->text(), QString(kStoppers[stopper].printedAfter));
        QVERIFY(QFile::exists(dir.path() + "/jobs/job-0001.png"));
        Click(w, "btnClosePort");
    }

    // The verdict belongs to the port's job: closing the port takes it off the status line, and
    // a new open does not bring it back.
    void closingThePortClearsTheVerdict() {
        ServedPrinter printer(dir.path() + "/jobs");
        QVERIFY(printer.started);
        Widget w;
        QVERIFY(printWhileStopped(w, printer, kStoppers[0]));
        auto* status = Child<QLabel>(w, "labelPrintStatus");
        Click(w, "btnClosePort");
        QCOMPARE(status->text(), QString());
        QVERIFY(OpenTcpFromWindow(w, printer.server->Port()));
        QCOMPARE(status->text(), QString());
        Click(w, "btnClosePort");
    }

    void checkPrintedWithASilentPrinterSaysNoAnswer() {
        LoopbackTcpPeer peer;
        Widget w;
        Child<QCheckBox>(w, "checkBoxCheckPrinted")->setChecked(true);
        QVERIFY(OpenTcpFromWindow(w, peer.Port()) && peer.Accept());
        Child<QTextEdit>(w, "textEdit")->setPlainText("x");
        Click(w, "btnPrintText");
        QCOMPARE(Child<QLabel>(w, "labelPrintStatus")->text(), QString("PrintText: No answer"));
        Click(w, "btnClosePort");
    }

    void withoutTheCheckAPrintAsksNothing() {
        LoopbackTcpPeer peer;
        Widget w;
        QVERIFY(OpenTcpFromWindow(w, peer.Port()) && peer.Accept());
        Child<QTextEdit>(w, "textEdit")->setPlainText("x");
        Click(w, "btnPrintText");
        QCOMPARE(Child<QLabel>(w, "labelPrintStatus")->text(), QString("Done PrintText"));
        const QByteArray sent = QByteArray::fromStdString(peer.Receive(4096, 1000));
        QVERIFY2(!sent.contains(QByteArray::fromHex("1d2848")), sent.toHex(' ').constData());
        Click(w, "btnClosePort");
    }
};

QTEST_MAIN(PrinterStateWindowTest)
#include "PrinterStateWindowTest.moc"
