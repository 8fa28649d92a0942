// How much the flat frame (registry acquire and release) costs on each command, and how fast the
// threaded port moves received bytes from the transport to a reader.
#include <benchmark/benchmark.h>

#include <string>
#include <thread>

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
