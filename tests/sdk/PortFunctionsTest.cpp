/*
 * Exercises the Port_ functions through real handles, mostly in-memory ones, since these need no
 * device and can be read back with Port_GetMemoryData. The tests pin the values given for dead
 * handles and bad arguments, the error text kept for each thread, and the limit on open handles.
 * The later ones follow a handle's end: closing twice, closing again from within the closed
 * callback, and closing while other threads still call. Tests share the process-wide limit, so
 * each closes what it opened.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackTcpPeer.h"
#include "kvsdk.h"

namespace {

const unsigned char kBytes[8] = {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'};

TEST(PortFunctions, NullAndClosedHandlesGiveFailureValues) {
    KVPrinterHandle* closed = Port_OpenMemory(16);
    ASSERT_NE(closed, nullptr);
    Port_Close(closed);
    // The cast gives both list elements one pointer type, without which the loop's list type could
    // not be deduced. The second element still holds the old address after Port_Close.
    for (KVPrinterHandle* handle : {static_cast<KVPrinterHandle*>(nullptr), closed}) {
        unsigned char buffer[4];
        EXPECT_EQ(Port_Write(handle, kBytes, 4, 0), -1);
        EXPECT_EQ(Port_Read(handle, buffer, 4, 0), -1);
        EXPECT_EQ(Port_SetReadCallback(handle, nullptr, nullptr), 0);
        EXPECT_EQ(Port_SetClosedCallback(handle, nullptr, nullptr), 0);
        EXPECT_EQ(Port_GetMemoryData(handle), nullptr);
        EXPECT_EQ(Port_GetMemoryLength(handle), 0);
        // These four calls have no result to check; the test passes them if they return without
        // touching a dead object.
        Port_SkipAvailable(handle);
        Port_Flush(handle);
        Port_ClearMemory(handle);
        Port_Close(handle);
    }
}

TEST(PortFunctions, MemoryHandleCollectsWholeWrites) {
    KVPrinterHandle* handle = Port_OpenMemory(10);
    ASSERT_NE(handle, nullptr);
    EXPECT_STREQ(Port_GetLastErrorText(), "");
    EXPECT_EQ(Port_Write(handle, kBytes, 6, 0), 6);
    // With 6 of 10 bytes used, 5 more would make 11, so the write is refused whole instead of
    // storing the 4 that fit. The next 2 bytes then land at offset 6, which shows that the refused
    // write left nothing behind.
    EXPECT_EQ(Port_Write(handle, kBytes, 5, 0), -1);
    EXPECT_EQ(Port_Write(handle, kBytes + 6, 2, 0), 2);
    ASSERT_EQ(Port_GetMemoryLength(handle), 8);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Port_GetMemoryData(handle)), 8),
              "abcdefgh");
    unsigned char buffer[4];
    EXPECT_EQ(Port_Read(handle, buffer, 4, 0), -1);
    Port_ClearMemory(handle);
    EXPECT_EQ(Port_GetMemoryLength(handle), 0);
    // Eight bytes fit only because the clear gave the room back: 8 + 8 would exceed the 10
    // allowed.
    EXPECT_EQ(Port_Write(handle, kBytes, 8, 0), 8);
    Port_Close(handle);
}

// A NULL buffer with a positive count, or a negative count, is refused by every kind of port
// before the transport sees it.
TEST(PortFunctions, TransfersWithoutABufferFail) {
    // Must exist before the array below is built, because the tcp entry connects to its port
    // there.
    LoopbackTcpPeer peer;
    const std::string path = testing::TempDir() + "kvsdk-null-buffer.bin";
    const struct {
        const char* kind;
        KVPrinterHandle* handle;
    } ports[] = {{"memory", Port_OpenMemory(16)},
                 {"file", Port_OpenFile(path.c_str())},
                 {"tcp", Port_OpenTcp("127.0.0.1", peer.Port(), 5000)}};
    for (const auto& port : ports) {
        ASSERT_NE(port.handle, nullptr) << port.kind;
        unsigned char buffer[4];
        EXPECT_EQ(Port_Write(port.handle, nullptr, 4, 100), -1) << port.kind;
        EXPECT_EQ(Port_Write(port.handle, kBytes, -1, 100), -1) << port.kind;
        EXPECT_EQ(Port_Read(port.handle, nullptr, 4, 100), -1) << port.kind;
        EXPECT_EQ(Port_Read(port.handle, buffer, -1, 100), -1) << port.kind;
        // A null buffer is accepted when the count is zero: nothing has to be read, so the result
        // is 0 bytes, not -1.
        EXPECT_EQ(Port_Write(port.handle, nullptr, 0, 100), 0) << port.kind;
        Port_Close(port.handle);
    }
    std::remove(path.c_str());
}

TEST(PortFunctions, FailedOpenSaysWhyOnTheCallingThreadOnly) {
    EXPECT_EQ(Port_OpenMemory(0), nullptr);
    EXPECT_STREQ(Port_GetLastErrorText(), "Cannot hold 0 bytes in memory");
    // The start value tells a thread that read an empty text from one that did not store a result.
    std::string otherThread = "unset";
    std::thread([&] { otherThread = Port_GetLastErrorText(); }).join();
    EXPECT_EQ(otherThread, "");

    KVPrinterHandle* handle = Port_OpenMemory(1);
    ASSERT_NE(handle, nullptr);
    // A successful open clears the text that the failed open left on this thread.
    EXPECT_STREQ(Port_GetLastErrorText(), "");
    Port_Close(handle);
}

TEST(PortFunctions, RegistryHoldsOneHundredHandles) {
    std::vector<KVPrinterHandle*> handles;
    // Needs the whole limit for itself: a handle left open by an earlier test in the same process
    // would make an open fail before i reaches 99.
    for (int i = 0; i < 100; ++i) {
        handles.push_back(Port_OpenMemory(4));
        ASSERT_NE(handles.back(), nullptr) << i;
    }
    EXPECT_EQ(Port_OpenMemory(4), nullptr);
    EXPECT_STREQ(Port_GetLastErrorText(), "Too many open ports: at most 100 can be open at once");

    // One close frees exactly one place, wherever the handle stood: the reopened entry works and
    // the next open is refused again.
    Port_Close(handles[42]);
    handles[42] = Port_OpenMemory(4);
    ASSERT_NE(handles[42], nullptr);
    EXPECT_EQ(Port_Write(handles[42], kBytes, 4, 0), 4);
    EXPECT_EQ(Port_OpenMemory(4), nullptr);
    for (KVPrinterHandle* handle : handles) Port_Close(handle);

    KVPrinterHandle* again = Port_OpenMemory(4);
    EXPECT_NE(again, nullptr);
    Port_Close(again);
}

// Passed as the callback's user pointer. The handle is set only by the test whose callback closes
// it again.
struct CloseCounter {
    int calls = 0;
    KVPrinterHandle* handle = nullptr;
};

TEST(PortFunctions, CloseTwiceCallsBackOnce) {
    CloseCounter counter;
    KVPrinterHandle* handle = Port_OpenMemory(4);
    ASSERT_NE(handle, nullptr);
    // A lambda without captures converts to the plain function pointer, so its state has to come
    // in through the user pointer.
    ASSERT_EQ(Port_SetClosedCallback(
                  handle, [](void* user) { ++static_cast<CloseCounter*>(user)->calls; }, &counter),
              1);
    Port_Close(handle);
    Port_Close(handle);
    EXPECT_EQ(counter.calls, 1);
}

// The tool closes its handle again from the closed callback; the handle object must still be
// destroyed exactly once (the sanitizer builds catch a double destruction).
TEST(PortFunctions, CloseReenteredFromClosedCallback) {
    CloseCounter counter;
    counter.handle = Port_OpenMemory(4);
    ASSERT_NE(counter.handle, nullptr);
    Port_SetClosedCallback(
        counter.handle,
        [](void* user) {
            auto* c = static_cast<CloseCounter*>(user);
            ++c->calls;
            // Runs while the outer Port_Close is still in progress. The handle must already count
            // as closed here, or this call would start the callback again and calls would pass 1.
            Port_Close(c->handle);
        },
        &counter);
    Port_Close(counter.handle);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(Port_Write(counter.handle, kBytes, 1, 0), -1);
    KVPrinterHandle* next = Port_OpenMemory(4);
    EXPECT_NE(next, nullptr);
    Port_Close(next);
}

// Calls on one handle from many threads while another thread closes it: every call either works
// on a live object or gets the failure value, and the object goes away once the last call ends.
TEST(PortFunctions, CallsRacingACloseStaySafe) {
    // Repeated because one round hits only one of the many ways in which the close can fall
    // between the calls.
    for (int round = 0; round < 20; ++round) {
        KVPrinterHandle* handle = Port_OpenMemory(1 << 20);
        ASSERT_NE(handle, nullptr);
        // Holds the callers back until all four threads exist, so that they really overlap.
        std::atomic<bool> go{false};
        std::atomic<int> failures{0};
        std::vector<std::thread> callers;
        for (int t = 0; t < 4; ++t) {
            // The index is copied because the loop changes it; the rest is captured by reference
            // and outlives the threads, which are joined within the round.
            callers.emplace_back([&, t] {
                while (!go) std::this_thread::yield();
                unsigned char buffer[4];
                for (;;) {
                    const int written = Port_Write(handle, kBytes, 4, 0);
                    Port_GetMemoryLength(handle);
                    Port_GetMemoryData(handle);
                    Port_Read(handle, buffer, 4, 0);
                    Port_SkipAvailable(handle);
                    if (t == 0) Port_ClearMemory(handle);
                    // Both failures are needed to leave. A write also gives -1 on a live handle
                    // once its 1048576 bytes are full, and the close can fall between a good write
                    // and this call; then the loop goes round once more.
                    if (Port_SetReadCallback(handle, nullptr, nullptr) == 0 && written == -1) {
                        ++failures;
                        return;
                    }
                }
            });
        }
        go = true;
        // Gives the callers time to work on the live handle before it is closed.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        Port_Close(handle);
        for (auto& caller : callers) caller.join();
        EXPECT_EQ(failures.load(), 4);
    }
}

}  // namespace
