// How fast a conversation with a printer is explained: about 10 MB sent (receipts of text, codes
// and a picture as the SDK writes them, and text lines alone, in 4 KiB pieces as a port writes
// them) and 10 MB received
// (automatic status blocks, and bytes that answer nothing). Figures are bytes explained per second
// and items per second; memory stays what one command's explanation needs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ExchangeExplainer.h"
#include "SdkBytes.h"
#include "kvsdk.h"

namespace {

constexpr size_t kStreamBytes = 10u << 20;
constexpr size_t kPiece = 4096;

std::string Receipt() {
    std::vector<unsigned char> picture(384 * 240 / 8);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = (i / 48) % 2 ? 0xAA : 0x55;
    return SdkBytes([&picture](KVPrinterHandle* handle) {
        Pos_ResetPrinter(handle);
        Pos_SetMultiByteMode(handle);
        Pos_SetMultiByteEncoding(handle, 1);
        Pos_SetAlignment(handle, 1);
        Pos_PrintTextInUTF8(handle, u"Corvanta 超市 Supermarket\r\n");
        Pos_SetAlignment(handle, 0);
        for (int line = 0; line < 30; ++line) {
            Pos_PrintTextInUTF8(handle, u"商品 Item 0042 x 2          ¥ 12.50\r\n");
        }
        Pos_PrintBarcode(handle, 73, "No.123456");
        Pos_PrintQRCode(handle, 4, 1, "https://example.com/r/42");
        Pos_PrintRasterImage(handle, picture.data(), int(picture.size()), 384, 240, 48, 24, 1, 1,
                             0);
        Pos_FeedAndHalfCutPaper(handle);
    });
}

std::string Repeated(const std::string& part) {
    std::string stream;
    while (stream.size() < kStreamBytes) stream += part;
    return stream;
}

// `sent`, or received after `asked` was sent.
void Explain(benchmark::State& state, const std::string& stream, bool sent,
             const std::string& asked = "") {
    ExchangeExplainer explainer;
    int64_t items = 0;
    const ExchangeExplainer::Sink sink = [&items](const ExplainedItem& item) {
        benchmark::DoNotOptimize(item.meaning.data());
        ++items;
    };
    const auto* bytes = reinterpret_cast<const uint8_t*>(stream.data());
    for (auto _ : state) {
        explainer.Sent(reinterpret_cast<const uint8_t*>(asked.data()), asked.size(), sink);
        for (size_t at = 0; at < stream.size(); at += kPiece) {
            const size_t length = std::min(kPiece, stream.size() - at);
            if (sent) {
                explainer.Sent(bytes + at, length, sink);
            } else {
                explainer.Received(bytes + at, length, sink);
            }
        }
        explainer.Reset();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(stream.size()));
    state.counters["items"] = benchmark::Counter(double(items), benchmark::Counter::kIsRate);
}

void BM_SentReceipts(benchmark::State& state) {
    Explain(state, Repeated(Receipt()), true);
}
BENCHMARK(BM_SentReceipts)->Unit(benchmark::kMillisecond);

// Text alone, the most items a megabyte: every line read in the text mode in force.
void BM_SentTextLines(benchmark::State& state) {
    Explain(state, Repeated("Item 0042 x 2                     12.50\r\n"), true);
}
BENCHMARK(BM_SentTextLines)->Unit(benchmark::kMillisecond);

void BM_ReceivedAutomaticStatus(benchmark::State& state) {
    Explain(state, Repeated(std::string("\x14\x00\x00\x00", 4)), false, "\x1D\x61\x0F");
}
BENCHMARK(BM_ReceivedAutomaticStatus)->Unit(benchmark::kMillisecond);

void BM_ReceivedUnknownBytes(benchmark::State& state) {
    Explain(state, Repeated("log line from a printer's console\r\n"), false);
}
BENCHMARK(BM_ReceivedUnknownBytes)->Unit(benchmark::kMillisecond);

}  // namespace
