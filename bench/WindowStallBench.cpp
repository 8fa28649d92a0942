// How long the window's event loop goes without turning while the printer works: 10 MB streaming
// in from the printer (shown in the Cmd tab), a 10 MB file sent from the File tab, and the largest
// Unicode page (the CJK block) composed and sent, and a printer flooding the window with 10 MB of
// automatic status blocks (four bytes each) while the status row watches them. Each run reports its
// longest stall between two turns of a 1 ms timer, and how long the work took; the first two run
// with the trace off (trace:0) and on (trace:1), and with it on say when the trace's rows had
// caught up. Runs offscreen; start it inside a private network namespace (bash
// scripts/in-private-network.sh build/default/bench/window_stall_bench), since the window searches
// the network when it opens.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include "BenchReceipts.h"
#include "EmbeddedFont.h"
#include "LoopbackTcpPeer.h"
#include "ResidentMemory.h"
#include "Widget.h"
#include "panels/PortPanel.h"
#include "panels/TracePanel.h"

namespace {

template <typename T>
T* child(QWidget& w, const char* name) {
    return w.findChild<T*>(name);
}

bool waitFor(const std::function<bool()>& condition, int ms = 120000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return condition();
}

// How the event loop fared while the printer worked: the longest gap between two turns of a 1 ms
// timer, and how long the work took (before the printer session, the window stood still for all
// of it).
struct Stall {
    double longestMs;
    double workMs;
    double traceMs = 0;  // until the trace's newest row ended where the work did
    double grownMb = 0;  // the most the process grew by while the work ran
};

// Runs the event loop until `done` holds.
Stall longestStall(const std::function<bool()>& done) {
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    last = clock.nsecsElapsed();
    tick.start(1);
    waitFor(done);
    tick.stop();
    return {longest / 1e6, clock.nsecsElapsed() / 1e6};
}

// A window opened on a loopback printer, the printer taking everything it is sent on a thread.
struct OpenWindow {
    LoopbackTcpPeer printer;
    Widget window;
    std::atomic<long long> taken{0};
    std::atomic<bool> reading{true};
    std::thread reader;

    OpenWindow() {
        window.portPanel().endSearches();
        child<QRadioButton>(window, "rbTcp")->setChecked(true);
        child<QComboBox>(window, "cbxNetPrinterIP")->setEditText("127.0.0.1");
        child<QLineEdit>(window, "lineEditTcpPort")->setText(QString::number(printer.Port()));
        child<QPushButton>(window, "btnOpenPort")->click();
        waitFor([&] { return window.handle() != nullptr; });
        printer.Accept();
        reader = std::thread([this] {
            while (reading) taken += static_cast<long long>(printer.Receive(1 << 20, 50).size());
        });
    }
    ~OpenWindow() {
        window.close();
        reading = false;
        reader.join();
    }
};

// Whether the trace's newest row in the direction ends at `end` bytes or later.
bool traceReached(Widget& window, TraceRow::Direction direction, qint64 end) {
    const auto& rows = window.tracePanel().model().rows();
    const auto newest = std::find_if(rows.rbegin(), rows.rend(), [&](const TraceRow& row) {
        return row.direction == direction;
    });
    return newest != rows.rend() && static_cast<qint64>(newest->offset + newest->length) >= end;
}

// After the work, waits for the trace to catch up with it and notes when it did.
Stall withTraceCaughtUp(Stall stall, Widget& window, TraceRow::Direction direction, qint64 end) {
    QElapsedTimer clock;
    clock.start();
    if (window.tracePanel().model().maxRows() > 0) {
        waitFor([&] { return traceReached(window, direction, end); });
        stall.traceMs = stall.workMs + clock.nsecsElapsed() / 1e6;
    }
    return stall;
}

// Runs the scenario once per iteration, each time on a newly opened window (with the trace off
// when the benchmark's argument is 0), and reports the mean and the worst of its longest stalls.
void measureStalls(benchmark::State& state, const std::function<Stall(OpenWindow&)>& scenario) {
    QSettings("Orvek", "Corvanta")
        .setValue("TraceRows", state.range(0) != 0 ? TracePanel::kDefaultMaxRows : 0);
    double sum = 0;
    double worst = 0;
    double work = 0;
    double trace = 0;
    double grown = 0;
    for (auto _ : state) {
        OpenWindow open;
        const Stall stall = scenario(open);
        sum += stall.longestMs;
        worst = std::max(worst, stall.longestMs);
        work += stall.workMs;
        trace += stall.traceMs;
        grown = std::max(grown, stall.grownMb);
    }
    state.counters["longest_stall_ms"] = benchmark::Counter(sum / state.iterations());
    state.counters["worst_stall_ms"] = benchmark::Counter(worst);
    state.counters["work_ms"] = benchmark::Counter(work / state.iterations());
    if (state.range(0) != 0)
        state.counters["trace_ms"] = benchmark::Counter(trace / state.iterations());
    if (grown > 0) state.counters["grown_mb"] = benchmark::Counter(grown);
}

// Clicks the catalogue item of the category.
void runCatalogueItem(Widget& window, const QString& category, const QString& item) {
    auto* categories = child<QListWidget>(window, "listWidgetFunctionTest");
    categories->setCurrentItem(categories->findItems(category, Qt::MatchExactly).first());
    emit categories->itemClicked(categories->currentItem());
    auto* items = child<QListWidget>(window, "listWidgetDetailTest");
    emit items->itemClicked(items->findItems(item, Qt::MatchExactly).first());
}

// Sends a file of `content` from the File tab.
void measureFileSend(benchmark::State& state, const QByteArray& content) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/ten.bin";
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
    file.close();
    measureStalls(state, [&](OpenWindow& open) {
        child<QLineEdit>(open.window, "lineEditFile1")->setText(path);
        child<QPushButton>(open.window, "btnSendFile1")->click();
        const Stall stall = longestStall([&] { return !open.window.session().isBusy(); });
        return withTraceCaughtUp(stall, open.window, TraceRow::Direction::Sent, content.size());
    });
}

// Three runs with the trace off (trace:0), three with it on (trace:1).
void withTraceOffAndOn(benchmark::internal::Benchmark* runs) {
    runs->Unit(benchmark::kMillisecond)->Iterations(3)->ArgName("trace")->Arg(0)->Arg(1);
}

}  // namespace

static void BM_StallWhileTenMegabytesStreamIn(benchmark::State& state) {
    measureStalls(state, [](OpenWindow& open) {
        auto* tabs = child<QTabWidget>(open.window, "tabWidgetContent");
        tabs->setCurrentWidget(child<QWidget>(open.window, "tabContentCmd"));
        std::thread sender([&] {
            const std::string chunk(64 << 10, 'x');
            for (int sent = 0; sent < kTenMegabytes; sent += chunk.size()) open.printer.Send(chunk);
        });
        const Stall stall =
            longestStall([&] { return open.window.receivedByteCount() >= kTenMegabytes; });
        sender.join();
        // The explainer holds up to three trailing bytes that could start a four-byte automatic
        // status block until more come or the port reopens.
        return withTraceCaughtUp(stall, open.window, TraceRow::Direction::Received,
                                 kTenMegabytes - 3);
    });
}
BENCHMARK(BM_StallWhileTenMegabytesStreamIn)->Apply(withTraceOffAndOn);

// 10 MB of automatic status blocks, the status row watching them in the Automatic mode: the
// window must keep its turns and its memory while the printer sends as fast as loopback allows.
static void BM_StallWhileStatusBlocksFlood(benchmark::State& state) {
    std::string flood;
    flood.reserve(kTenMegabytes);
    while (flood.size() < kTenMegabytes) flood.append("\x14\x00\x00\x00", 4);
    measureStalls(state, [&](OpenWindow& open) {
        auto* watch = child<QComboBox>(open.window, "comboBoxStatusWatch");
        watch->setCurrentIndex(watch->findText("Automatic"));
        waitFor([&] { return !open.window.session().isBusy(); });
        auto* tabs = child<QTabWidget>(open.window, "tabWidgetContent");
        tabs->setCurrentWidget(child<QWidget>(open.window, "tabContentCmd"));
        const int64_t before = ResidentBytes();
        int64_t peak = before;
        std::thread sender([&] {
            constexpr size_t kPiece = 64 << 10;
            for (size_t at = 0; at < flood.size(); at += kPiece) {
                open.printer.Send(flood.substr(at, kPiece));
            }
        });
        Stall stall = longestStall([&] {
            peak = std::max(peak, ResidentBytes());
            return open.window.receivedByteCount() >= kTenMegabytes;
        });
        sender.join();
        stall.grownMb = (peak - before) / 1048576.0;
        return withTraceCaughtUp(stall, open.window, TraceRow::Direction::Received, kTenMegabytes);
    });
}
BENCHMARK(BM_StallWhileStatusBlocksFlood)->Apply(withTraceOffAndOn);

static void BM_StallWhileATenMegabyteFileIsSent(benchmark::State& state) {
    measureFileSend(state, QByteArray(kTenMegabytes, 'y'));
}
BENCHMARK(BM_StallWhileATenMegabyteFileIsSent)->Apply(withTraceOffAndOn);

// The trace's hardest case: a file of receipts, about 90 000 rows to explain and show.
static void BM_StallWhileTenMegabytesOfReceiptsAreSent(benchmark::State& state) {
    measureFileSend(state, TenMegabytesOf(Receipt()));
}
BENCHMARK(BM_StallWhileTenMegabytesOfReceiptsAreSent)->Apply(withTraceOffAndOn);

static void BM_StallWhileAUnicodePageIsComposed(benchmark::State& state) {
    measureStalls(state, [](OpenWindow& open) {
        runCatalogueItem(open.window, "UnicodeTest", "CJK Unified Ideographs U+4E00-U+9FFF");
        return longestStall([&] { return !open.window.session().isBusy(); });
    });
}
BENCHMARK(BM_StallWhileAUnicodePageIsComposed)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->ArgName("trace")
    ->Arg(1);

int main(int argc, char** argv) {
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    registerEmbeddedFont();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
