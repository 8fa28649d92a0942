// How much the flat frame (registry acquire and release) costs on each command, how fast the
// threaded port moves received bytes from the transport to a reader (over a socket pair, and
// over loopback TCP through Port_Read), how soon a waiting read returns a byte, and what an idle
// open port costs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackTcpPeer.h"
#include "SocketPairThreadIO.h"
#include "kvsdk.h"

static void BM_FlatWriteToMemory(benchmark::State& state) {
    KVPrinterHandle* handle = Port_OpenMemory(1 << 20);
    const std::string command(static_cast<size_t>(state.range(0)), '\x1b');
    const auto* bytes = reinterpret_cast<const unsigned char*>(command.data());
    for (auto _ : state) {
        if (Port_Write(handle, bytes, static_cast<int>(command.size()), 0) < 0) {
            Port_ClearMemory(handle);
        }
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
    Port_Close(handle);
}
BENCHMARK(BM_FlatWriteToMemory)->Arg(3)->Arg(4096);

static void BM_ThreadedPortReceive(benchmark::State& state) {
    SocketPairThreadIO port;
    port.OpenPair(1024);
    const std::string block(64 * 1024, 'x');
    std::string got(block.size(), '\0');
    for (auto _ : state) {
        std::thread sender([&] { port.PeerSend(block); });
        port.Read(reinterpret_cast<unsigned char*>(&got[0]), static_cast<int>(got.size()), 10000);
        sender.join();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(block.size()));
    port.Close();
}
BENCHMARK(BM_ThreadedPortReceive)->Unit(benchmark::kMillisecond);

// A TCP port to a loopback printer that the benchmark plays.
struct LoopbackTcpPrinter {
    LoopbackTcpPrinter() {
        handle = Port_OpenTcp("127.0.0.1", peer.Port(), 3000);
        if (handle == nullptr || !peer.Accept()) handle = nullptr;
    }
    ~LoopbackTcpPrinter() { Port_Close(handle); }

    LoopbackTcpPeer peer;
    KVPrinterHandle* handle = nullptr;
};

// Bytes the printer sends, taken with Port_Read in 64 KB reads: 64 MB per iteration. The
// printer, played on the same two cores, sends in 1 MB writes to take as little of them as a
// remote printer would.
static void BM_TcpPortReadThroughput(benchmark::State& state) {
    LoopbackTcpPrinter printer;
    if (printer.handle == nullptr) return state.SkipWithError("no loopback connection");
    constexpr int kRead = 64 * 1024;
    constexpr int kSend = 1 << 20;
    constexpr int64_t kPerIteration = 64 << 20;
    const std::string block(kSend, 'x');
    std::vector<unsigned char> got(kRead);
    for (auto _ : state) {
        std::thread sender([&] {
            for (int64_t sent = 0; sent < kPerIteration; sent += kSend) printer.peer.Send(block);
        });
        for (int64_t received = 0; received < kPerIteration;) {
            const int count = Port_Read(printer.handle, got.data(), kRead, 10000);
            if (count <= 0) break;
            received += count;
        }
        sender.join();
    }
    state.SetBytesProcessed(state.iterations() * kPerIteration);
}
BENCHMARK(BM_TcpPortReadThroughput)->Unit(benchmark::kMillisecond)->UseRealTime();

// From the printer sending one byte to a waiting Port_Read returning it.
static void BM_TcpPortReadLatency(benchmark::State& state) {
    LoopbackTcpPrinter printer;
    if (printer.handle == nullptr) return state.SkipWithError("no loopback connection");
    unsigned char byte = 0;
    for (auto _ : state) {
        std::chrono::steady_clock::time_point sentAt;
        std::thread sender([&] {
            // Let the reader block first, as it would when waiting for an answer.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sentAt = std::chrono::steady_clock::now();
            printer.peer.Send("!");
        });
        const int count = Port_Read(printer.handle, &byte, 1, 3000);
        const auto returnedAt = std::chrono::steady_clock::now();
        sender.join();
        if (count != 1) return state.SkipWithError("the byte did not arrive");
        state.SetIterationTime(std::chrono::duration<double>(returnedAt - sentAt).count());
    }
}
BENCHMARK(BM_TcpPortReadLatency)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(500);

// An open TCP port with nothing arriving: the process's CPU time and its threads' voluntary
// context switches (wake-ups) over one idle second.
static void BM_IdleOpenTcpPort(benchmark::State& state) {
    LoopbackTcpPrinter printer;
    if (printer.handle == nullptr) return state.SkipWithError("no loopback connection");
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    double cpuMs = 0, wakeUps = 0;
    for (auto _ : state) {
        rusage before{}, after{};
        ::getrusage(RUSAGE_SELF, &before);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        ::getrusage(RUSAGE_SELF, &after);
        const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
        cpuMs +=
            ms(after.ru_utime) + ms(after.ru_stime) - ms(before.ru_utime) - ms(before.ru_stime);
        // The sleeping benchmark thread itself accounts for one switch.
        wakeUps += double(after.ru_nvcsw - before.ru_nvcsw - 1);
    }
    state.counters["cpu_ms_per_s"] = cpuMs / double(state.iterations());
    state.counters["wakeups_per_s"] = wakeUps / double(state.iterations());
}
BENCHMARK(BM_IdleOpenTcpPort)->Iterations(3)->Unit(benchmark::kSecond);
