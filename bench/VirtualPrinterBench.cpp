// How fast the virtual printer parses and renders: a text receipt, and a 576 x 4096 raster job
// in the standard, run-length and JBIG forms. Figures are bytes of printer input per second.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "SdkBytes.h"
#include "VirtualPrinter.h"
#include "kvsdk.h"

namespace {

class DiscardedJobs : public JobSink {
  public:
    void Log(const LogEntry& entry) override { benchmark::DoNotOptimize(entry.name.data()); }
    void JobFinished(const MonoCanvas& paper, const std::string&) override {
        benchmark::DoNotOptimize(paper.Height());
    }
};

void Render(benchmark::State& state, const std::string& stream) {
    GlyphFont font;
    PrinterConditions conditions;
    DiscardedJobs jobs;
    VirtualPrinter printer(576, &jobs, &conditions, nullptr, &font);
    for (auto _ : state) {
        printer.Feed(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
        printer.EndOfStream();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
}

void BM_TextReceipt(benchmark::State& state) {
    const std::string receipt = SdkBytes([](KVPrinterHandle* handle) {
        Pos_SetMultiByteMode(handle);
        Pos_SetMultiByteEncoding(handle, 1);
        Pos_SetAlignment(handle, 1);
        Pos_SetTextScale(handle, 1, 1);
        Pos_PrintTextInUTF8(handle, u"Corvanta 超市 Supermarket\r\n");
        Pos_SetTextScale(handle, 0, 0);
        Pos_SetAlignment(handle, 0);
        for (int line = 0; line < 40; ++line) {
            Pos_PrintTextInUTF8(handle, u"商品 Item 0042 x 2          ¥ 12.50\r\n");
        }
        Pos_SetTextBold(handle, 1);
        Pos_PrintTextInUTF8(handle, u"合计 Total                 ¥ 500.00\r\n");
        Pos_SetTextBold(handle, 0);
        Pos_FeedAndHalfCutPaper(handle);
    });
    Render(state, receipt);
}
BENCHMARK(BM_TextReceipt)->Unit(benchmark::kMillisecond);

void BM_RasterJob(benchmark::State& state) {
    const int width = 576, height = 4096;
    std::vector<unsigned char> grey(size_t(width) * height);
    for (size_t i = 0; i < grey.size(); ++i)
        grey[i] = static_cast<unsigned char>(i * 2654435761u >> 24);
    const int form = int(state.range(0));
    const std::string job = SdkBytes([&](KVPrinterHandle* handle) {
        Pos_PrintRasterImage(handle, grey.data(), grey.size(), width, height, width, 255, 3, 0,
                             form);
        Pos_FeedAndHalfCutPaper(handle);
    });
    state.SetLabel(form == 0 ? "standard" : form == 1 ? "run-length" : "JBIG");
    Render(state, job);
}
BENCHMARK(BM_RasterJob)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
