// A 40-line receipt in many scripts (bench/text-receipt.tsv) printed as a picture: our layout,
// drawing and conversion into the printer's bytes (Pos_PrintTextAsImage into a memory port),
// beside the same lines drawn by Pillow with libraqm, the way peers advise
// (bench/pillow_receipt.py, timed inside Python, fonts loaded before the first round).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "kvsdk.h"

namespace {

constexpr int kPixelSize = 24;
constexpr int kPaperWidth = 576;
constexpr int kPillowRounds = 40;

// The receipt's lines, without the font column only Pillow needs.
std::string ReceiptText() {
    std::ifstream file(KV_BENCH_RECEIPT);
    std::string text;
    for (std::string line; std::getline(file, line);) {
        const size_t tab = line.find('\t');
        text += (text.empty() ? "" : "\n") + line.substr(tab == std::string::npos ? 0 : tab + 1);
    }
    return text;
}

void BM_TextPictureReceipt(benchmark::State& state) {
    const std::string text = ReceiptText();
    KVPrinterHandle* handle = Port_OpenMemory(16u << 20);
    for (auto _ : state) {
        Port_ClearMemory(handle);
        if (Pos_PrintTextAsImage(handle, text.c_str(), nullptr, kPixelSize, kPaperWidth, 0) != 1) {
            state.SkipWithError(Port_GetLastErrorText());
            break;
        }
    }
    state.counters["bytes"] = Port_GetMemoryLength(handle);
    Port_Close(handle);
}
BENCHMARK(BM_TextPictureReceipt)->Unit(benchmark::kMillisecond);

// Each iteration is one of Pillow's rounds, as Python timed it.
void BM_PillowDrawingReceipt(benchmark::State& state) {
    const std::string command = std::string("/usr/bin/python3 '") + KV_BENCH_PILLOW + "' '" +
                                KV_BENCH_RECEIPT + "' " + std::to_string(kPillowRounds);
    std::vector<double> rounds;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        for (double seconds = 0; std::fscanf(pipe, "%lf", &seconds) == 1;)
            rounds.push_back(seconds);
        ::pclose(pipe);
    }
    if (rounds.empty()) {
        state.SkipWithError("Pillow with libraqm did not run (python3-pil, libraqm0)");
        for (auto _ : state) {
        }
        return;
    }
    size_t round = 0;
    for (auto _ : state) state.SetIterationTime(rounds[round++ % rounds.size()]);
}
BENCHMARK(BM_PillowDrawingReceipt)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(kPillowRounds);

}  // namespace
