// How much the flat frame (registry acquire and release) costs on each command, how fast the
// threaded port moves received bytes from the transport to a reader (over a socket pair, and
// over loopback TCP through Port_Read beside a plain recv loop on the same printer), how fast it
// sends to a printer that reads, how many bytes a printer that stopped reading is still owed when
// the writer gives up, how long an open and close take, how soon a waiting read returns a byte,
// and what an idle open port costs.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackAddress.h"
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

// What the printer sends in each iteration of the receive benchmarks, in 1 MB writes (the
// printer, played on the same cores, takes as little of them as a remote printer would), and
// the reads that take it.
constexpr int kReceiveRead = 64 * 1024;
constexpr int kPrinterSend = 1 << 20;
constexpr int64_t kReceivedPerIteration = 64 << 20;

// Each iteration: the printer sends its 64 MB while `receive` (given a buffer of one read, and
// returning a read's count, <= 0 to give up) takes them.
template <typename Receive>
void ReceiveFromPrinter(benchmark::State& state, const LoopbackTcpPeer& printer, Receive receive) {
    const std::string block(kPrinterSend, 'x');
    std::vector<unsigned char> got(kReceiveRead);
    for (auto _ : state) {
        std::thread sender([&] {
            for (int64_t sent = 0; sent < kReceivedPerIteration; sent += kPrinterSend) {
                printer.Send(block);
            }
        });
        for (int64_t received = 0; received < kReceivedPerIteration;) {
            const int count = receive(got.data());
            if (count <= 0) break;
            received += count;
        }
        sender.join();
    }
    state.SetBytesProcessed(state.iterations() * kReceivedPerIteration);
}

// Bytes the printer sends, taken with Port_Read in 64 KB reads.
static void BM_TcpPortReadThroughput(benchmark::State& state) {
    LoopbackTcpPrinter printer;
    if (printer.handle == nullptr) return state.SkipWithError("no loopback connection");
    ReceiveFromPrinter(state, printer.peer, [&](unsigned char* buffer) {
        return Port_Read(printer.handle, buffer, kReceiveRead, 10000);
    });
}
BENCHMARK(BM_TcpPortReadThroughput)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes taken by a plain blocking recv loop on a socket with no options set: what the
// machine can do, for the figure above to be read against in the same run.
static void BM_PlainRecvLoopThroughput(benchmark::State& state) {
    LoopbackTcpPeer printer;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = LoopbackAddress(printer.Port());
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        !printer.Accept()) {
        ::close(fd);
        return state.SkipWithError("no loopback connection");
    }
    ReceiveFromPrinter(state, printer, [fd](unsigned char* buffer) {
        return static_cast<int>(::recv(fd, buffer, kReceiveRead, 0));
    });
    ::close(fd);
}
BENCHMARK(BM_PlainRecvLoopThroughput)->Unit(benchmark::kMillisecond)->UseRealTime();

// 10 MB written with one Port_Write to a printer that reads everything at once: a send that
// waited for delayed acknowledgements would take seconds here instead of milliseconds.
static void BM_TcpPortWriteThroughput(benchmark::State& state) {
    LoopbackTcpPrinter printer;
    if (printer.handle == nullptr) return state.SkipWithError("no loopback connection");
    const std::string job(10 << 20, 'x');
    for (auto _ : state) {
        std::thread reader([&] { printer.peer.Receive(job.size()); });
        const int written =
            Port_Write(printer.handle, reinterpret_cast<const unsigned char*>(job.data()),
                       static_cast<int>(job.size()), 30000);
        reader.join();
        if (written != static_cast<int>(job.size())) return state.SkipWithError("short write");
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(job.size()));
}
BENCHMARK(BM_TcpPortWriteThroughput)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 4 MB job to a printer that stopped reading with a 16 KB buffer, written until the writer
// gives up (a cancel): what the port took, and how much of it is still on this machine
// (Port_GetUnsentByteCount) and so still goes to the printer after the cancel. Each iteration
// is a new connection; the counters are the means.
static void BM_TcpPortUnsentAtCancel(benchmark::State& state) {
    constexpr int kPrinterBuffer = 16 * 1024;
    const std::string job(4 << 20, 'x');
    double taken = 0, unsent = 0;
    for (auto _ : state) {
        LoopbackTcpPeer peer(8, kPrinterBuffer);
        KVPrinterHandle* handle = Port_OpenTcp("127.0.0.1", peer.Port(), 3000);
        if (handle == nullptr || !peer.Accept()) {
            Port_Close(handle);
            return state.SkipWithError("no loopback connection");
        }
        taken += Port_Write(handle, reinterpret_cast<const unsigned char*>(job.data()),
                            static_cast<int>(job.size()), 200);
        unsent += Port_GetUnsentByteCount(handle);
        Port_Close(handle);
    }
    state.counters["taken_bytes"] = taken / double(state.iterations());
    state.counters["unsent_bytes"] = unsent / double(state.iterations());
}
BENCHMARK(BM_TcpPortUnsentAtCancel)->Iterations(5)->Unit(benchmark::kMillisecond);

// A TCP port opened to a loopback printer and closed again: the open starts the port's reader
// thread and the close stops it, each waiting for the thread to have run or ended.
static void BM_TcpPortOpenAndClose(benchmark::State& state) {
    LoopbackTcpPeer peer;
    for (auto _ : state) {
        KVPrinterHandle* handle = Port_OpenTcp("127.0.0.1", peer.Port(), 3000);
        if (handle == nullptr || !peer.Accept()) {
            Port_Close(handle);
            return state.SkipWithError("no loopback connection");
        }
        Port_Close(handle);
    }
}
BENCHMARK(BM_TcpPortOpenAndClose)->Unit(benchmark::kMicrosecond);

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
