// A closed handle stays closed: the value a caller holds names one opening for the life of the
// process, so a call through it after Port_Close fails, whatever ports were opened since, and
// none of its bytes reach the printer opened after it. The sanitizer builds run these too.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackTcpPeer.h"
#include "PseudoTerminal.h"
#include "kvsdk.h"

namespace {

constexpr int kRounds = 1000;
const std::string kStale = "STALE";
const std::string kMarker = "B";

const unsigned char* Bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// A printer at the far end of one kind of port: `open` opens a handle to it (and lets the
// printer take the connection), `firstBytes` is what the printer received first on the newest
// connection, `count` bytes of it.
struct PrinterKind {
    const char* name;
    std::function<KVPrinterHandle*()> open;
    std::function<std::string(KVPrinterHandle* newest, size_t count)> firstBytes;
};

std::string MemoryBytes(KVPrinterHandle* handle, size_t count) {
    const auto* data = reinterpret_cast<const char*>(Port_GetMemoryData(handle));
    const auto length = static_cast<size_t>(Port_GetMemoryLength(handle));
    return data == nullptr ? std::string() : std::string(data, std::min(length, count));
}

void ExpectStaleHandleActsOnNothing(const PrinterKind& kind) {
    SCOPED_TRACE(kind.name);
    int staleWritesTaken = 0;
    int markersWrong = 0;
    for (int round = 0; round < kRounds; ++round) {
        KVPrinterHandle* closed = kind.open();
        ASSERT_NE(closed, nullptr) << Port_GetLastErrorText();
        Port_Close(closed);
        KVPrinterHandle* newest = kind.open();
        ASSERT_NE(newest, nullptr) << Port_GetLastErrorText();
        if (Port_Write(closed, Bytes(kStale), static_cast<int>(kStale.size()), 1000) != -1) {
            ++staleWritesTaken;
        }
        // The newest port's first byte is the marker written through it, not a stale one.
        Port_Write(newest, Bytes(kMarker), 1, 1000);
        if (kind.firstBytes(newest, 1) != kMarker) ++markersWrong;
        Port_Close(newest);
    }
    EXPECT_EQ(staleWritesTaken, 0);
    EXPECT_EQ(markersWrong, 0);
}

TEST(StaleHandle, WritesThroughAClosedHandleFailAndReachNoLaterPort) {
    LoopbackTcpPeer tcpPrinter;
    PseudoTerminal serialPrinter;
    const PrinterKind kinds[] = {
        {"memory", [] { return Port_OpenMemory(64); }, MemoryBytes},
        {"tcp",
         [&] {
             KVPrinterHandle* handle = Port_OpenTcp("127.0.0.1", tcpPrinter.Port(), 5000);
             EXPECT_TRUE(tcpPrinter.Accept());
             return handle;
         },
         [&](KVPrinterHandle*, size_t count) { return tcpPrinter.Receive(count); }},
        {"serial",
         [&] { return Port_OpenCom(serialPrinter.SlavePath().c_str(), 115200, 8, 0, 0, 0); },
         [&](KVPrinterHandle*, size_t count) { return serialPrinter.Receive(count); }},
    };
    for (const PrinterKind& kind : kinds) ExpectStaleHandleActsOnNothing(kind);
}

// Every kind of call through a stale handle gives its failure value.
TEST(StaleHandle, EveryCallThroughAClosedHandleFails) {
    KVPrinterHandle* closed = Port_OpenMemory(64);
    ASSERT_NE(closed, nullptr);
    Port_Close(closed);
    KVPrinterHandle* newest = Port_OpenMemory(64);
    ASSERT_NE(newest, nullptr);
    unsigned char buffer[4];
    EXPECT_EQ(Port_Write(closed, Bytes("x"), 1, 100), -1);
    EXPECT_EQ(Port_Read(closed, buffer, 4, 100), -1);
    EXPECT_EQ(Port_SetReadCallback(closed, nullptr, nullptr), 0);
    EXPECT_EQ(Port_SetClosedCallback(closed, nullptr, nullptr), 0);
    EXPECT_EQ(Port_SetWriteObserver(closed, nullptr, nullptr), 0);
    EXPECT_EQ(Port_GetMemoryData(closed), nullptr);
    EXPECT_EQ(Pos_FeedLine(closed, 1), 0);
    EXPECT_EQ(Pos_QueryPrinterStatus(closed, 100), -1);
    Port_ClearMemory(closed);
    Port_Close(closed);
    EXPECT_EQ(Port_GetMemoryLength(newest), 0);
    EXPECT_EQ(Port_Write(newest, Bytes("x"), 1, 100), 1);
    Port_Close(newest);
}

// Threads open and close ports while others call through the handles closed meanwhile: no stale
// call succeeds and no port receives a byte it was not sent by its own opener.
TEST(StaleHandle, ThreadsCallingThroughClosedHandlesNeverReachOpenPorts) {
    constexpr int kOpeners = 16;
    constexpr int kStaleCallers = 4;
    constexpr int kOpensPerThread = 200;
    std::mutex closedMutex;
    std::vector<KVPrinterHandle*> closedHandles;
    std::atomic<int> openersLeft{kOpeners};
    std::atomic<int> staleCallsTaken{0};
    std::atomic<int> portsWithForeignBytes{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kOpeners; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < kOpensPerThread; ++i) {
                KVPrinterHandle* handle = Port_OpenMemory(256);
                if (handle == nullptr) continue;
                std::this_thread::yield();
                if (Port_GetMemoryLength(handle) != 0) ++portsWithForeignBytes;
                Port_Close(handle);
                std::lock_guard<std::mutex> lock(closedMutex);
                closedHandles.push_back(handle);
            }
            --openersLeft;
        });
    }
    for (int t = 0; t < kStaleCallers; ++t) {
        threads.emplace_back([&, t] {
            size_t next = static_cast<size_t>(t);
            while (openersLeft.load() > 0) {
                KVPrinterHandle* stale = nullptr;
                {
                    std::lock_guard<std::mutex> lock(closedMutex);
                    if (!closedHandles.empty())
                        stale = closedHandles[next++ % closedHandles.size()];
                }
                if (stale == nullptr) {
                    std::this_thread::yield();
                    continue;
                }
                if (Port_Write(stale, Bytes(kStale), static_cast<int>(kStale.size()), 10) != -1 ||
                    Pos_FeedLine(stale, 1) != 0) {
                    ++staleCallsTaken;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(closedHandles.size(), static_cast<size_t>(kOpeners * kOpensPerThread));
    EXPECT_EQ(staleCallsTaken.load(), 0);
    EXPECT_EQ(portsWithForeignBytes.load(), 0);
}

}  // namespace
