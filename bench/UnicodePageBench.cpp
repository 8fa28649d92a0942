// Composing a Unicode block's test page on a memory port: the CJK Unified Ideographs block
// (20992 code points, about 172 kB) is the largest the catalogue prints in one write.
#include <benchmark/benchmark.h>

#include "samples/UnicodeBlockPage.h"

static void ComposeCjkUnifiedIdeographsPage(benchmark::State& state) {
    for (auto _ : state) {
        const auto page = composeUnicodeBlockPage(0x4E00, 0x9FFF);
        benchmark::DoNotOptimize(page);
        if (!page) state.SkipWithError("the page did not compose");
    }
    state.SetBytesProcessed(state.iterations() * 172000);
}
BENCHMARK(ComposeCjkUnifiedIdeographsPage)->Unit(benchmark::kMillisecond);
