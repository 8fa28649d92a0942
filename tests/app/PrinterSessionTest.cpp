// The printer session without a window (also run under ThreadSanitizer): actions in the order
// given on a thread of their own, notices handed back, cancel dropping what waits, and a close,
// a hang-up or the session's end while an action is blocked on a printer that stopped reading.
#include <sys/socket.h>
#include <unistd.h>

#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <cstring>
#include <thread>

#include "LoopbackTcpPeer.h"
#include "session/PrintOutcome.h"
#include "session/PrinterSession.h"
#include "session/RawWrite.h"
#include "session/ReceivedBytes.h"
#include "support/PacedPrinter.h"

namespace {

KVIOPortConfiguration tcpPort(uint16_t port) {
    KVIOPortConfiguration config{};
    config.portType = KVIOPortConfiguration::kTcp;
    std::strcpy(config.tcpAddress, "127.0.0.1");
    config.tcpPort = port;
    return config;
}

// A serial port at 1200 baud: a write to a printer that stopped reading waits for minutes.
KVIOPortConfiguration slowSerialPort(const std::string& path) {
    KVIOPortConfiguration config{};
    config.portType = KVIOPortConfiguration::kCom;
    std::strncpy(config.comName, path.c_str(), sizeof config.comName - 1);
    config.baudRate = 1200;
    config.dataBits = 8;
    return config;
}

bool openSession(PrinterSession& session, const KVIOPortConfiguration& port) {
    QSignalSpy opened(&session, &PrinterSession::portOpened);
    session.open(port);
    return opened.wait(10000);
}

PrintAction writing(const QString& name, const QByteArray& bytes) {
    return {name, [bytes](ActionContext& context) {
                endPrintAction(context, writeRaw(context, bytes, kRawWriteTimeoutMs));
            }};
}

// Waits until the running action's write is blocked: the port took some of its bytes and then
// nothing more over three progress reports (the printer reads nothing, so it stays blocked).
bool waitUntilBlocked(PrinterSession& session) {
    QSignalSpy progress(&session, &PrinterSession::progressChanged);
    qint64 last = -1;
    int unchanged = 0;
    while (unchanged < 3 && progress.wait(10000)) {
        const qint64 taken = progress.takeFirst()[0].toLongLong();
        unchanged = taken > 0 && taken == last ? unchanged + 1 : 0;
        last = taken;
    }
    return unchanged == 3;
}

// The action thread waits for the test's word (at most a minute).
void waitFor(const std::atomic<bool>& flag) {
    for (int i = 0; i < 12000 && !flag; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// What the port received, up to `count` bytes within a second.
QByteArray readAnswer(ActionContext& context, int count) {
    QByteArray bytes(count, '\0');
    const int got =
        Port_Read(context.handle(), reinterpret_cast<unsigned char*>(bytes.data()), count, 1000);
    return bytes.left(std::max(got, 0));
}

bool waitUntilIdle(PrinterSession& session) {
    QElapsedTimer timer;
    timer.start();
    while (session.isBusy() && timer.elapsed() < 60000) QTest::qWait(5);
    return !session.isBusy();
}

}  // namespace

class PrinterSessionTest : public QObject {
    Q_OBJECT

  private slots:
    void actionsRunInTheirOrderOffTheCallersThread() {
        LoopbackTcpPeer printer;
        PrinterSession session;
        QVERIFY(openSession(session, tcpPort(printer.Port())));
        QVERIFY(printer.Accept());
        QSignalSpy ended(&session, &PrinterSession::actionEnded);
        std::atomic<bool> ranElsewhere{true};
        const auto caller = std::this_thread::get_id();
        for (const char* piece : {"one ", "two ", "three"}) session.submit(writing(piece, piece));
        session.submit({"query", [&](ActionContext& context) {
                            ranElsewhere = std::this_thread::get_id() != caller;
                            context.inform("Title", "first");
                            context.warn("second");
                        }});
        QCOMPARE(session.isBusy(), true);
        QVERIFY(waitUntilIdle(session));
        QCOMPARE(QByteArray::fromStdString(printer.Receive(13)), QByteArray("one two three"));
        QVERIFY(ranElsewhere);
        QCOMPARE(ended.size(), 4);
        QStringList names;
        for (const auto& end : ended) names << end[0].toString();
        QCOMPARE(names, QStringList({"one ", "two ", "three", "query"}));
        const auto notices = ended[3][1].value<ActionNotices>();
        QCOMPARE(notices.size(), 2);
        QCOMPARE(notices[0].kind, ActionNotice::Information);
        QCOMPARE(notices[0].title + notices[0].text, QString("Titlefirst"));
        QCOMPARE(notices[1].kind, ActionNotice::Warning);
        QCOMPARE(notices[1].text, QString("second"));
        QCOMPARE(ended[0][3].toLongLong(), 4);  // bytes taken of the raw write's 4
        QCOMPARE(ended[0][4].toLongLong(), 4);
    }

    void withoutAPortAnActionFailsAndSaysSo() {
        PrinterSession session;
        QSignalSpy ended(&session, &PrinterSession::actionEnded);
        session.submit(writing("nowhere", "x"));
        QVERIFY(waitUntilIdle(session));
        const auto notices = ended[0][1].value<ActionNotices>();
        QCOMPARE(notices.size(), 1);
        QCOMPARE(notices[0].text, QString("Write failed"));
    }

    void cancelDropsWhatWaitsAndClosesABlockedPort() {
        PacedPrinter printer(0);
        PrinterSession session;
        QVERIFY(openSession(session, slowSerialPort(printer.Path())));
        QSignalSpy ended(&session, &PrinterSession::actionEnded);
        QSignalSpy closed(&session, &PrinterSession::portClosed);
        std::atomic<int> laterRan{0};
        session.submit(writing("blocked", QByteArray(1 << 20, 'x')));
        for (int i = 0; i < 3; ++i) session.submit({"later", [&](ActionContext&) { ++laterRan; }});
        QVERIFY(waitUntilBlocked(session));
        QCOMPARE(session.waitingCount(), 3);
        session.cancel();
        QCOMPARE(session.waitingCount(), 0);
        QVERIFY(closed.wait(10000));
        QCOMPARE(closed[0][0].toString(), PrinterSession::kCancelClosedPortReason);
        QVERIFY(session.handle() == nullptr);
        QVERIFY(waitUntilIdle(session));
        QCOMPARE(laterRan.load(), 0);
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended[0][2].value<ActionEnd>(), ActionEnd::Cancelled);
        QVERIFY(ended[0][1].value<ActionNotices>().isEmpty());
        QVERIFY(ended[0][3].toLongLong() < ended[0][4].toLongLong());
    }

    void closeAndHangUpEndABlockedAction_data() {
        QTest::addColumn<bool>("hangUp");
        QTest::newRow("the operator closes") << false;
        QTest::newRow("the printer goes away") << true;
    }

    void closeAndHangUpEndABlockedAction() {
        QFETCH(bool, hangUp);
        PacedPrinter printer(0);
        PrinterSession session;
        QVERIFY(openSession(session, slowSerialPort(printer.Path())));
        QSignalSpy closed(&session, &PrinterSession::portClosed);
        session.submit(writing("blocked", QByteArray(1 << 20, 'x')));
        session.submit(writing("waiting", "y"));
        QTRY_VERIFY_WITH_TIMEOUT(session.runningName() == "blocked", 10000);
        if (hangUp) {
            printer.HangUp();
            QVERIFY(closed.wait(10000));
        } else {
            session.close();
        }
        QCOMPARE(closed.size(), 1);
        // The printer's going away names the two actions it took with it, once.
        QCOMPARE(closed[0][0].toString(),
                 hangUp ? PrinterSession::kPrinterWentAwayReason + " 2 actions were dropped."
                        : QString());
        QVERIFY(session.handle() == nullptr);
        QVERIFY(waitUntilIdle(session));
    }

    // Watching the printer runs as background actions: the status line never names them, their
    // ends are not handed on, and a port that goes away counts only what the operator asked for.
    void backgroundActionsAreNotTheOperatorsToHear() {
        LoopbackTcpPeer printer;
        PrinterSession session;
        QVERIFY(openSession(session, tcpPort(printer.Port())));
        QVERIFY(printer.Accept());
        QSignalSpy ended(&session, &PrinterSession::actionEnded);
        QSignalSpy closed(&session, &PrinterSession::portClosed);
        std::atomic<bool> started{false};
        std::atomic<bool> release{false};
        const PrintAction watching{"watch",
                                   [&](ActionContext&) {
                                       started = true;
                                       waitFor(release);
                                   },
                                   true};
        session.submit(watching);
        session.submit(writing("print", "x"));
        QTRY_VERIFY_WITH_TIMEOUT(started.load(), 10000);
        QCOMPARE(session.runningName(), QString());
        QVERIFY(session.isBusy());
        release = true;
        QVERIFY(waitUntilIdle(session));
        QCOMPARE(ended.size(), 1);
        QCOMPARE(ended[0][0].toString(), QString("print"));

        started = false;
        release = false;
        session.submit(watching);
        session.submit(writing("later", "y"));
        QTRY_VERIFY_WITH_TIMEOUT(started.load(), 10000);
        printer.HangUp();
        QVERIFY(closed.wait(10000));
        QCOMPARE(closed[0][0].toString(),
                 PrinterSession::kPrinterWentAwayReason + " 1 action was dropped.");
        release = true;
        QVERIFY(waitUntilIdle(session));
        QCOMPARE(ended.size(), 1);
    }

    // The session hands received bytes on and then skips the port's copy of them itself: while
    // an action owns the port's answers nothing is skipped (the action reads its answer whole),
    // what the actions left unread is skipped once the queue is idle, and bytes that come while
    // it is idle are skipped as they are handed on, so a long stream never stops.
    void skippingWaitsUntilNoActionOwnsThePortsAnswers() {
        LoopbackTcpPeer printer;
        PrinterSession session;
        QVERIFY(openSession(session, tcpPort(printer.Port())));
        QVERIFY(printer.Accept());
        QSignalSpy received(&session, &PrinterSession::bytesReceived);
        std::atomic<bool> skipAsked{false};
        QByteArray answer;
        session.submit({"query", [&](ActionContext& context) {
                            waitFor(skipAsked);
                            answer = readAnswer(context, 6);
                        }});
        QTRY_VERIFY_WITH_TIMEOUT(session.runningName() == "query", 10000);
        printer.Send("ANSWER");
        QVERIFY(received.wait(10000));
        QTest::qWait(100);  // the port's reader puts the bytes it reported into its buffer
        skipAsked = true;
        QVERIFY(waitUntilIdle(session));
        QCOMPARE(answer, QByteArray("ANSWER"));

        std::atomic<bool> mayEnd{false};
        session.submit({"no reading", [&](ActionContext&) { waitFor(mayEnd); }});
        QTRY_VERIFY_WITH_TIMEOUT(session.runningName() == "no reading", 10000);
        printer.Send("STALE");
        QVERIFY(received.wait(10000));
        QTest::qWait(100);
        mayEnd = true;
        QVERIFY(waitUntilIdle(session));
        session.submit({"query", [&](ActionContext& context) { answer = readAnswer(context, 5); }});
        QVERIFY(waitUntilIdle(session));
        QCOMPARE(answer, QByteArray());

        // Far more than the port's own buffer holds: it would fill and stop the reader unless
        // the session emptied it as the bytes were handed on.
        constexpr int kStream = 256 << 10;
        qint64 streamed = 0;
        connect(&session, &PrinterSession::bytesReceived, this,
                [&](const QByteArray& bytes) { streamed += bytes.size(); });
        std::thread sender([&] { printer.Send(std::string(kStream, 's')); });
        QTRY_COMPARE_WITH_TIMEOUT(streamed, qint64(kStream), 30000);
        sender.join();
    }

    // The reader's side of the received bytes waits while the window and the trace hold their
    // capacity, goes on once a share is let go, and is let go by a close, which drops what
    // comes after it.
    void receivedBytesWaitForRoomUntilLetGoOrClosed() {
        auto received = std::make_shared<ReceivedBytes>();
        const QByteArray block(1000, 'b');
        QVERIFY(received->add(block.constData(), block.size(), true));
        QVERIFY(!received->add(block.constData(), block.size(), true));  // one notice a take
        QCOMPARE(received->take().size(), 2000);
        received->release(2000);

        ReceivedBytes::Hold traceShare = received->hold(ReceivedBytes::kCapacity);
        std::atomic<int> added{-1};
        std::thread reader([&] { added = received->add("x", 1, true); });
        QTest::qWait(200);
        QCOMPARE(added.load(), -1);
        traceShare.reset();
        QTRY_COMPARE_WITH_TIMEOUT(added.load(), 1, 10000);
        reader.join();
        QCOMPARE(received->take(), QByteArray("x"));

        traceShare = received->hold(ReceivedBytes::kCapacity);
        added = -1;
        reader = std::thread([&] { added = received->add("y", 1, true); });
        QTest::qWait(200);
        QCOMPARE(added.load(), -1);
        received->close();
        QTRY_COMPARE_WITH_TIMEOUT(added.load(), 0, 10000);
        reader.join();
        QCOMPARE(received->take(), QByteArray());
    }

    void theSessionEndsWhileAnActionIsBlockedAndOthersWait() {
        PacedPrinter printer(0);
        std::atomic<int> laterRan{0};
        {
            PrinterSession session;
            QVERIFY(openSession(session, slowSerialPort(printer.Path())));
            session.submit(writing("blocked", QByteArray(1 << 20, 'x')));
            session.submit({"later", [&](ActionContext&) { ++laterRan; }});
            QTRY_VERIFY_WITH_TIMEOUT(session.runningName() == "blocked", 10000);
        }
        QCOMPARE(laterRan.load(), 0);
    }

    // An open the operator gave up reports nothing, and the port it opens after all (here the
    // printer's listener takes the connection only after the abandon) is closed at once.
    void anAbandonedOpenReportsNothingAndClosesWhatItOpens() {
        LoopbackTcpPeer printer(0);
        // Fills the listener's accept queue: further connection attempts go unanswered.
        const int filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_in address = LoopbackAddress(printer.Port());
        QCOMPARE(::connect(filler, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        PrinterSession session;
        QSignalSpy opened(&session, &PrinterSession::portOpened);
        QSignalSpy failed(&session, &PrinterSession::portOpenFailed);
        session.open(tcpPort(printer.Port()));
        QTest::qWait(300);
        QVERIFY(session.isOpening());
        session.abandonOpening();
        QVERIFY(!session.isOpening());

        ::close(filler);
        QVERIFY(printer.Accept(10000));  // the filler, gone
        QVERIFY(printer.EndsWithin(10000));
        QVERIFY(printer.Accept(10000));  // the abandoned attempt's retry, let in now
        QVERIFY(printer.EndsWithin(10000));
        QTest::qWait(100);
        QCOMPARE(opened.size(), 0);
        QCOMPARE(failed.size(), 0);
        QVERIFY(session.handle() == nullptr);

        // The next open is the operator's again.
        LoopbackTcpPeer next;
        QVERIFY(openSession(session, tcpPort(next.Port())));
        QVERIFY(next.Accept());
    }
};

QTEST_GUILESS_MAIN(PrinterSessionTest)
#include "PrinterSessionTest.moc"
