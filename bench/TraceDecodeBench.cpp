// How fast the trace turns bytes into rows on its own thread: a 10 MB stream of receipts
// (text, alignment, barcodes, QR codes, pictures, cuts) and a 10 MB plain file sent, and 10 MB
// streaming back from the printer. Runs on the calling thread; rows wait in the decoder's
// bounded batch as they do between two batches of the window.
#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <algorithm>
#include <functional>

#include "BenchReceipts.h"
#include "ExchangeExplainer.h"
#include "kvsdk.h"
#include "trace/TraceDecoder.h"

namespace {

constexpr int kChunk = 64 << 10;

// How many rows the stream makes, in either direction.
double RowsOf(const QByteArray& stream, bool sent) {
    ExchangeExplainer explainer;
    double rows = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(stream.constData());
    for (int at = 0; at < stream.size(); at += kChunk) {
        const size_t length = static_cast<size_t>(std::min(kChunk, stream.size() - at));
        const auto count = [&](const ExplainedItem&) { ++rows; };
        sent ? explainer.Sent(bytes + at, length, count)
             : explainer.Received(bytes + at, length, count);
    }
    return rows;
}

void Decode(benchmark::State& state, const QByteArray& stream,
            void (TraceDecoder::*feed)(const QByteArray&)) {
    state.counters["rows"] = RowsOf(stream, feed == &TraceDecoder::onBytesSent);
    for (auto _ : state) {
        TraceDecoder decoder(10000);
        decoder.onConnectionStarted();
        for (int at = 0; at < stream.size(); at += kChunk) (decoder.*feed)(stream.mid(at, kChunk));
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}

}  // namespace

static void BM_DecodeTenMegabytesOfReceipts(benchmark::State& state) {
    Decode(state, TenMegabytesOf(Receipt()), &TraceDecoder::onBytesSent);
}
BENCHMARK(BM_DecodeTenMegabytesOfReceipts)->Unit(benchmark::kMillisecond);

static void BM_DecodeATenMegabyteFileSent(benchmark::State& state) {
    Decode(state, QByteArray(kTenMegabytes, 'y'), &TraceDecoder::onBytesSent);
}
BENCHMARK(BM_DecodeATenMegabyteFileSent)->Unit(benchmark::kMillisecond);

static void BM_DecodeTenMegabytesStreamingBack(benchmark::State& state) {
    Decode(state, QByteArray(kTenMegabytes, 'x'), &TraceDecoder::onBytesReceived);
}
BENCHMARK(BM_DecodeTenMegabytesStreamingBack)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
