// The virtual printer's window through a long day: resident memory as full-length jobs pile up
// on the roll (to 2 000 jobs), and what drawing the roll costs with the roll open, at its newest
// job and scrolled far back (pictures read back from the job files). Runs offscreen:
// build/default/bench/paper_roll_bench.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollBar>
#include <QTemporaryDir>
#include <random>
#include <string>

#include "PaperRollView.h"
#include "ResidentMemory.h"
#include "WindowPrinter.h"

namespace {

// A full-length job: a receipt's worth of text, then paper fed to the printer's length limit.
std::string FullLengthJob(int number) {
    std::string job;
    for (int line = 0; line < 20; ++line) {
        job += "Job " + std::to_string(number) + ", line " + std::to_string(line) + "\n";
    }
    for (int fed = 20 * 32; fed <= VirtualPrinter::kMaxJobRows; fed += 255) job += "\x1BJ\xFF";
    return job;
}

// The window and a printer wired to it as the program wires them; jobs are fed on this thread.
struct OpenRoll {
    QTemporaryDir folder;
    PrinterConditions conditions;
    GlyphFont font;
    PaperRollWindow window{&conditions, "", folder.path()};
    WindowPrinter printer{&window, folder.path().toStdString(),    576, &conditions,
                          &font,   VirtualPrinterServer::Options()};
    int jobs = 0;

    OpenRoll() { window.show(); }
    void Print(int count) {
        for (int i = 0; i < count; ++i) {
            const std::string job = FullLengthJob(++jobs);
            printer.printer.Feed(reinterpret_cast<const uint8_t*>(job.data()), job.size());
            QCoreApplication::processEvents();
            window.grab();
        }
    }
};

// Resident memory with the roll open after N full-length jobs, and per job past the first ten.
void BM_RollMemory(benchmark::State& state) {
    for (auto _ : state) {
        OpenRoll roll;
        roll.Print(10);
        const qint64 afterTen = ResidentBytes();
        roll.Print(int(state.range(0)) - 10);
        const qint64 after = ResidentBytes();
        state.counters["resident_MB"] = double(after) / (1 << 20);
        state.counters["per_job_KB"] =
            double(after - afterTen) / 1024 / double(state.range(0) - 10);
        state.counters["pictures_MB"] = double(roll.window.Roll()->PictureBytes()) / (1 << 20);
    }
}
BENCHMARK(BM_RollMemory)->Arg(100)->Arg(500)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond);

// Drawing the roll of N jobs: at the newest job (the paint the printer causes), and at random
// places far back, whose pictures are read back from their files.
void BM_RollPaint(benchmark::State& state) {
    OpenRoll roll;
    roll.Print(int(state.range(0)));
    QScrollBar* bar = roll.window.Roll()->verticalScrollBar();
    std::mt19937 random(7);
    const bool farBack = state.range(1) != 0;
    for (auto _ : state) {
        bar->setValue(farBack ? int(random() % unsigned(bar->maximum() + 1)) : bar->maximum());
        roll.window.Roll()->viewport()->repaint();
    }
    state.counters["resident_MB"] = double(ResidentBytes()) / (1 << 20);
}
BENCHMARK(BM_RollPaint)
    ->Args({2000, 0})
    ->Args({2000, 1})
    ->ArgNames({"jobs", "far_back"})
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
