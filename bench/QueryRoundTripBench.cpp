// Queries over loopback TCP against the virtual printer: print-result queries per second, a job
// loop with one query after each job (what a POS program does), and the round trip of a status
// query. The printer's jobs are rendered and dropped.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "DiscardedJobs.h"
#include "VirtualPrinterServer.h"
#include "kvsdk.h"

namespace {

// The virtual printer on a free loopback port, and the SDK's TCP port open to it.
class PrinterOnLoopback {
  public:
    PrinterOnLoopback() {
        VirtualPrinterServer::Options options;
        options.port = 0;
        options.answerDiscovery = false;
        server_ = std::make_unique<VirtualPrinterServer>(&printer_, options);
        std::string error;
        if (server_->Start(&error)) handle_ = Port_OpenTcp("127.0.0.1", server_->Port(), 3000);
    }
    ~PrinterOnLoopback() {
        if (handle_ != nullptr) Port_Close(handle_);
        server_->Stop();
    }
    KVPrinterHandle* Handle() const { return handle_; }

  private:
    GlyphFont font_;
    PrinterConditions conditions_;
    DiscardedJobs jobs_;
    VirtualPrinter printer_{576, &jobs_, &conditions_, nullptr, &font_};
    std::unique_ptr<VirtualPrinterServer> server_;
    KVPrinterHandle* handle_ = nullptr;
};

// Runs `step` against the printer once an iteration; a step that fails ends the benchmark.
template <typename Step>
void QueryLoop(benchmark::State& state, Step step) {
    PrinterOnLoopback printer;
    if (printer.Handle() == nullptr) return state.SkipWithError("no printer");
    for (auto _ : state) {
        if (!step(printer.Handle())) return state.SkipWithError("the query failed");
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_PrintResultQuery(benchmark::State& state) {
    QueryLoop(state, [](KVPrinterHandle* h) { return Pos_QueryPrintResult(h, 3000) == 0; });
}
BENCHMARK(BM_PrintResultQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JobThenPrintResultQuery(benchmark::State& state) {
    QueryLoop(state, [](KVPrinterHandle* h) {
        Pos_PrintText(h, "Receipt 0042   TOTAL 12.50\n");
        Pos_FullCutPaper(h);
        return Pos_QueryPrintResult(h, 3000) == 0;
    });
}
BENCHMARK(BM_JobThenPrintResultQuery)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StatusQueryRoundTrip(benchmark::State& state) {
    QueryLoop(state, [](KVPrinterHandle* h) { return Pos_QueryPrinterStatus(h, 3000) >= 0; });
}
BENCHMARK(BM_StatusQueryRoundTrip)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
