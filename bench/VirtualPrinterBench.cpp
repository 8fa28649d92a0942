// How fast the virtual printer parses and renders: a text receipt, and a 576 x 4096 raster job
// in the standard, run-length and JBIG forms; one large graphics command arriving in 4 KiB pieces,
// as over a network (the time a MiB must not grow with the command's size); and the memory that
// random input leaves resident, and what jobs held while paper is out take. Figures are bytes of
// printer input per second.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <random>
#include <string>
#include <vector>

#include "DiscardedJobs.h"
#include "PaperLengthLines.h"
#include "SdkBytes.h"
#include "VirtualPrinter.h"
#include "kvsdk.h"

namespace {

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

// One GS 8 L "store graphics" command of `size` bytes in all, fed in 4 KiB pieces. The picture
// it stores is 576 x 64 dots whatever its size (the rest of its data is padding), so the figure
// is the cost of taking the command in, not of drawing it.
void BM_LargeCommandInPieces(benchmark::State& state) {
    const size_t size = size_t(state.range(0)) << 20;
    const size_t parameters = size - 7;
    const size_t rows = 64;
    std::string command = "\x1D\x38\x4C";  // GS 8 L
    for (int shift = 0; shift < 32; shift += 8) command += char(parameters >> shift);
    command += std::string("\x30\x70\x30\x01\x01\x31", 6);  // store, scale 1 x 1, colour 1
    command += {char(576 & 0xFF), char(576 >> 8), char(rows & 0xFF), char(rows >> 8)};
    command.resize(size, char(0x5A));
    GlyphFont font;
    PrinterConditions conditions;
    DiscardedJobs jobs;
    VirtualPrinter printer(576, &jobs, &conditions, nullptr, &font);
    constexpr size_t kPiece = 4096;
    for (auto _ : state) {
        for (size_t at = 0; at < command.size(); at += kPiece) {
            printer.Feed(reinterpret_cast<const uint8_t*>(command.data()) + at,
                         std::min(kPiece, command.size() - at));
        }
        printer.EndOfStream();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
    state.SetLabel(std::to_string(state.range(0)) + " MiB");
}
BENCHMARK(BM_LargeCommandInPieces)->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// 64 MiB of random bytes in 64 KiB pieces; reports the process's peak resident memory.
void BM_RandomInputMemory(benchmark::State& state) {
    std::mt19937 random(42);
    std::vector<uint8_t> piece(64 * 1024);
    GlyphFont font;
    PrinterConditions conditions;
    DiscardedJobs jobs;
    VirtualPrinter printer(576, &jobs, &conditions, nullptr, &font);
    for (auto _ : state) {
        for (int i = 0; i < 1024; ++i) {
            for (uint8_t& byte : piece) byte = uint8_t(random());
            printer.Feed(piece.data(), piece.size());
        }
        printer.EndOfStream();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_resident_MB"] = double(usage.ru_maxrss) / 1024.0;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(piece.size()) * 1024);
}
BENCHMARK(BM_RandomInputMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// A text stream `range(0)` full-length jobs long sent while paper is out: the memory the held
// jobs take by the printer's own count, and the process's peak resident memory (run this case
// alone for the peak to be its own).
void BM_HeldJobsMemory(benchmark::State& state) {
    const std::string stream = PaperLengthLines(int(state.range(0)));
    GlyphFont font;
    PrinterConditions conditions;
    conditions.paperOut = true;
    DiscardedJobs jobs;
    VirtualPrinter printer(576, &jobs, &conditions, nullptr, &font);
    uint64_t held = 0;
    for (auto _ : state) {
        printer.Feed(reinterpret_cast<const uint8_t*>(stream.data()), stream.size());
        printer.EndOfStream();
        held = printer.HeldJobsBytes();
        printer.DropHeldJobs();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["held_MB"] = double(held) / 1e6;
    state.counters["peak_resident_MB"] = double(usage.ru_maxrss) / 1024.0;
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
}
BENCHMARK(BM_HeldJobsMemory)->Arg(10)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
