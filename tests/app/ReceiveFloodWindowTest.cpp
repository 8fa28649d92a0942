// What the printer sends reaches every part of the window that shows it, whichever tab is in
// front, and a printer that floods the window with automatic status blocks neither grows the
// window without bound nor breaks the trace's bound: the console, the status row and the trace
// see the flood to its last byte while memory stays within a fixed margin.
#include <QLabel>
#include <QTabWidget>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "LoopbackTcpPeer.h"
#include "ResidentMemory.h"
#include "Widget.h"
#include "panels/TracePanel.h"
#include "support/WindowDriver.h"
#include "support/WindowSuite.h"

namespace {

// Far more than the window may hold back at once, far less than a flood that piles up costs.
constexpr int64_t kMemoryMargin = 96 << 20;

// Sanitizers keep freed memory aside and shadow what is touched, so the process's size says
// nothing about what the window holds there; they also run several times slower.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kResidentSizeCounts = false;
constexpr int kFloodBlocks = 1 << 20;  // 4 MB
#else
constexpr bool kResidentSizeCounts = true;
constexpr int kFloodBlocks = 4 << 20;  // 16 MB
#endif

void chooseWatch(Widget& w, const QString& mode) {
    auto* combo = Child<QComboBox>(w, "comboBoxStatusWatch");
    combo->setCurrentIndex(combo->findText(mode));
}

void showTab(Widget& w, const char* tab) {
    Child<QTabWidget>(w, "tabWidgetContent")->setCurrentWidget(Child<QWidget>(w, tab));
}

// Where the trace's newest received row ends, in bytes received since the port opened.
qint64 tracedReceivedEnd(Widget& w) {
    const auto& rows = w.tracePanel().model().rows();
    const auto newest = std::find_if(rows.rbegin(), rows.rend(), [](const TraceRow& row) {
        return row.direction == TraceRow::Direction::Received;
    });
    return newest == rows.rend() ? 0 : static_cast<qint64>(newest->offset + newest->length);
}

// `count` automatic status blocks saying on line, paper present, the last one off line with
// the paper out (the state the row must end on).
std::string statusFlood(int count) {
    std::string blocks;
    blocks.reserve(static_cast<size_t>(count) * 4);
    for (int i = 1; i < count; ++i) blocks.append("\x14\x00\x00\x00", 4);
    blocks.append("\x1C\x00\x0C\x00", 4);
    return blocks;
}

// Sends the bytes on a thread of its own, in pieces, as a printer streams them, until all went
// or it is stopped.
class Streamer {
  public:
    Streamer(LoopbackTcpPeer& peer, std::string bytes)
        : bytes_(std::move(bytes)), thread_([this, &peer] {
              constexpr size_t kPiece = 64 << 10;
              for (size_t at = 0; at < bytes_.size() && !stopped_; at += kPiece) {
                  peer.Send(bytes_.substr(at, kPiece));
              }
          }) {}
    ~Streamer() { thread_.join(); }
    void stop() { stopped_ = true; }

  private:
    const std::string bytes_;
    std::atomic<bool> stopped_{false};
    std::thread thread_;
};

}  // namespace

class ReceiveFloodWindowTest : public WindowSuite {
    Q_OBJECT

  private slots:
    void init() { startTest(); }

    // Whichever tab is in front, every byte the printer streams reaches the console and the
    // trace.
    void everyReceivedByteIsTracedWhicheverTabIsInFront_data() {
        QTest::addColumn<QString>("tab");
        QTest::newRow("Cmd") << "tabContentCmd";
        QTest::newRow("Trace") << "tabContentTrace";
    }
    void everyReceivedByteIsTracedWhicheverTabIsInFront() {
        QFETCH(QString, tab);
        constexpr int kBytes = 256 << 10;
        LoopbackTcpPeer peer;
        Widget w;
        showTab(w, qPrintable(tab));
        QVERIFY(OpenTcpFromWindow(w, peer.Port()) && peer.Accept());
        {
            Streamer streamer(peer, std::string(kBytes, 'x'));
            QVERIFY2(WaitUntil([&] { return w.receivedByteCount() == kBytes; }, 60000),
                     qPrintable(QString::number(w.receivedByteCount())));
        }
        // The trace holds up to three trailing bytes that could begin an automatic status block.
        QVERIFY2(WaitUntil([&] { return tracedReceivedEnd(w) >= kBytes - 3; }, 60000),
                 qPrintable(QString::number(tracedReceivedEnd(w))));
        Click(w, "btnClosePort");
    }

    // A printer floods automatic status blocks: the window keeps up with every one of them
    // within a fixed memory margin, the row ends on the last state, and the trace keeps its
    // bound and says how many rows it dropped.
    void aStatusFloodKeepsMemoryAndTheTraceBounded() {
        constexpr int kBlocks = kFloodBlocks;
        LoopbackTcpPeer peer;
        Widget w;
        chooseWatch(w, "Automatic");
        showTab(w, "tabContentCmd");
        QVERIFY(OpenTcpFromWindow(w, peer.Port()) && peer.Accept());
        QCOMPARE(QByteArray::fromStdString(peer.Receive(3, 5000)).toHex(' '),
                 QByteArray("1d 61 0f"));
        WaitForActions(w);
        std::string flood = statusFlood(kBlocks);
        const int64_t before = ResidentBytes();
        int64_t peak = before;
        const qint64 total = qint64(kBlocks) * 4;
        const auto caughtUp = [&] {
            if (kResidentSizeCounts) peak = std::max(peak, ResidentBytes());
            return peak - before > kMemoryMargin ||
                   (w.receivedByteCount() == total && tracedReceivedEnd(w) == total);
        };
        {
            Streamer streamer(peer, std::move(flood));
            WaitUntil(caughtUp, 240000);
            // A flood that piled up is not waited out: the printer stops once the margin broke.
            if (peak - before > kMemoryMargin) streamer.stop();
        }
        QVERIFY2(peak - before <= kMemoryMargin,
                 qPrintable(QString("grew by %1 MB").arg((peak - before) >> 20)));
        QCOMPARE(w.receivedByteCount(), total);
        QCOMPARE(tracedReceivedEnd(w), total);
        const TraceModel& trace = w.tracePanel().model();
        QVERIFY(trace.rowCount() <= TracePanel::kDefaultMaxRows);
        // A row for each block and one for the request that turned the blocks on.
        QCOMPARE(trace.droppedRows() + trace.rowCount(), qint64(kBlocks) + 1);
        QVERIFY2(Child<QLabel>(w, "labelTraceState")->text().contains("older dropped"),
                 qPrintable(Child<QLabel>(w, "labelTraceState")->text()));
        QVERIFY2(WaitUntil([&] {
                     const QString row = Child<QLabel>(w, "labelPrinterState")->text();
                     return !row.startsWith("No answer") && row.contains("Off line · paper out");
                 }),
                 qPrintable(Child<QLabel>(w, "labelPrinterState")->text()));
        Click(w, "btnClosePort");
    }
};

QTEST_MAIN(ReceiveFloodWindowTest)
#include "ReceiveFloodWindowTest.moc"
