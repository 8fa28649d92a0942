// Time an open by host name takes against the time-out it was given, when the name server drops
// every query. Run it through tests/support/with-silent-name-server.sh, which gives it a private
// resolv.conf naming the silent server this program plays.
#include <benchmark/benchmark.h>

#include <chrono>

#include "SilentNameServer.h"
#include "kvsdk.h"

namespace {

void BM_OpenByUnansweredName(benchmark::State& state) {
    SilentNameServer nameServer;
    if (!nameServer.Ready()) {
        state.SkipWithError("run through tests/support/with-silent-name-server.sh");
        return;
    }
    const auto timeoutMs = static_cast<unsigned int>(state.range(0));
    double takenMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        KVPrinterHandle* handle = Port_OpenTcp("printer.example.lan", 9100, timeoutMs);
        takenMs =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        benchmark::DoNotOptimize(handle);
        state.SetIterationTime(takenMs / 1000.0);
    }
    state.counters["asked_ms"] = timeoutMs;
    state.counters["taken_ms"] = takenMs;
    state.counters["overshoot_ms"] = takenMs - timeoutMs;
}
BENCHMARK(BM_OpenByUnansweredName)
    ->Arg(100)
    ->Arg(500)
    ->Arg(2000)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
