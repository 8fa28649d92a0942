// A handle's life across threads: closes repeated or re-entered while calls run, callbacks whose
// calls outlive the owner's close, writes cut short by a close, and settings and sequence
// numbers shared by concurrent calls. The sanitizer builds run these too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "HandleCall.h"
#include "HandleRegistry.h"
#include "LoopbackTcpPeer.h"
#include "PortEvents.h"
#include "kvsdk.h"

namespace {

using namespace std::chrono_literals;

// Holds the handle inside a flat call (as a long print does) until told to finish, on a thread
// of its own; Finish says whether the handle was still live at the end of that call.
class HeldCall {
  public:
    explicit HeldCall(KVPrinterHandle* handle) {
        thread_ = std::thread([this, handle] {
            CallOnHandle(handle, 0, [&](KVPrinterHandle&) {
                inside_ = true;
                while (!finish_) std::this_thread::sleep_for(1ms);
                stillLive_ = HandleRegistry::Instance().Holds(handle);
                return 0;
            });
        });
        while (!inside_) std::this_thread::sleep_for(1ms);
    }
    ~HeldCall() {
        if (thread_.joinable()) Finish();
    }
    bool Finish() {
        finish_ = true;
        thread_.join();
        return stillLive_;
    }

  private:
    std::atomic<bool> inside_{false};
    std::atomic<bool> finish_{false};
    bool stillLive_ = false;
    std::thread thread_;
};

TEST(HandleLifetime, LaterClosesLeaveACallInProgressItsHandle) {
    KVPrinterHandle* handle = Port_OpenMemory(64);
    ASSERT_NE(handle, nullptr);
    HeldCall call(handle);
    Port_Close(handle);
    Port_Close(handle);
    Port_Close(handle);
    ASSERT_TRUE(call.Finish());
    EXPECT_FALSE(HandleRegistry::Instance().Holds(handle));
}

TEST(HandleLifetime, CloseReenteredFromTheCallbackLeavesACallItsHandle) {
    struct Closer {
        KVPrinterHandle* handle;
        static void Close(void* user) { Port_Close(static_cast<Closer*>(user)->handle); }
    } closer{Port_OpenMemory(64)};
    ASSERT_NE(closer.handle, nullptr);
    Port_SetClosedCallback(closer.handle, Closer::Close, &closer);
    HeldCall call(closer.handle);
    Port_Close(closer.handle);
    ASSERT_TRUE(call.Finish());
    EXPECT_FALSE(HandleRegistry::Instance().Holds(closer.handle));
}

// Many threads print raster images and reset the printer while others close the handle again
// and again: no call may find its handle freed under it (AddressSanitizer reports it).
TEST(HandleLifetime, ClosesRacingPrintsNeverFreeTheHandleUnderACall) {
    const std::vector<unsigned char> grey(64 * 64, 0x80);
    for (int round = 0; round < 30; ++round) {
        KVPrinterHandle* handle = Port_OpenMemory(1 << 22);
        ASSERT_NE(handle, nullptr);
        std::atomic<bool> go{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < 3; ++t) {
            threads.emplace_back([&] {
                while (!go) std::this_thread::yield();
                while (Pos_PrintRasterImage(handle, grey.data(), static_cast<int>(grey.size()), 64,
                                            64, 64, 24, 3, 2, 0) == 1 &&
                       Pos_ResetPrinter(handle) == 1) {
                }
            });
        }
        for (int t = 0; t < 3; ++t) {
            threads.emplace_back([&] {
                while (!go) std::this_thread::yield();
                std::this_thread::sleep_for(1ms);
                for (int i = 0; i < 50; ++i) Port_Close(handle);
            });
        }
        go = true;
        for (auto& thread : threads) thread.join();
        EXPECT_FALSE(HandleRegistry::Instance().Holds(handle));
    }
}

// The peer hangs up; the closed callback, on the port's close thread, makes a call that is still
// running when the owner closes the handle, so that call drops the last reference. The handle
// must not be destroyed on the close thread, whose end its destruction waits for.
TEST(HandleLifetime, LastReleaseOnTheCloseThreadDoesNotWaitForItself) {
    LoopbackTcpPeer peer;
    struct Callback {
        KVPrinterHandle* handle = nullptr;
        std::atomic<bool> inside{false};
        std::atomic<bool> ownerClosed{false};
        std::atomic<bool> returned{false};
        static void OnClosed(void* user) {
            auto* self = static_cast<Callback*>(user);
            CallOnHandle(self->handle, 0, [self](KVPrinterHandle&) {
                self->inside = true;
                while (!self->ownerClosed) std::this_thread::sleep_for(1ms);
                return 0;
            });
            self->returned = true;
        }
    } callback;
    callback.handle = Port_OpenTcp("127.0.0.1", peer.Port(), 5000);
    ASSERT_NE(callback.handle, nullptr);
    ASSERT_TRUE(peer.Accept());
    Port_SetClosedCallback(callback.handle, Callback::OnClosed, &callback);
    testing::internal::CaptureStdout();
    peer.HangUp();
    ASSERT_TRUE(Eventually([&] { return callback.inside.load(); }));
    Port_Close(callback.handle);
    callback.ownerClosed = true;
    EXPECT_TRUE(Eventually([&] { return callback.returned.load(); }, 30000));
    testing::internal::GetCapturedStdout();
}

// A raster job to a printer that stopped reading waits for room; closing the port from another
// thread ends the write at once with -1 instead of after the bulk time-out.
TEST(HandleLifetime, CloseEndsAWriteBlockedOnAStalledPrinter) {
    LoopbackTcpPeer peer(8, 4096);
    KVPrinterHandle* handle = Port_OpenTcp("127.0.0.1", peer.Port(), 5000);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(peer.Accept());
    const std::string block(16 << 20, 'x');
    auto write = std::async(std::launch::async, [&] {
        return Port_Write(handle, reinterpret_cast<const unsigned char*>(block.data()),
                          static_cast<int>(block.size()), 600000);
    });
    std::this_thread::sleep_for(300ms);
    Port_Close(handle);
    // Far short of the write's ten minutes.
    ASSERT_EQ(write.wait_for(60s), std::future_status::ready);
    EXPECT_EQ(write.get(), -1);
}

// Setters and page drawing on one handle from two threads: each reads the settings whole
// (ThreadSanitizer reports a torn read).
TEST(HandleLifetime, SettingsSharedByConcurrentCalls) {
    KVPrinterHandle* handle = Port_OpenMemory(1 << 24);
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(Page_SetPageArea(handle, 0, 0, 576, 800), 1);
    std::thread setter([&] {
        for (int i = 0; i < 2000; ++i) Pos_SetTextScale(handle, i % 8, i % 8);
    });
    for (int i = 0; i < 2000; ++i) {
        Page_DrawTextInUTF8(handle, -2, -2, u"total");
        Port_ClearMemory(handle);
    }
    setter.join();
    Port_Close(handle);
}

// Each print-result query takes the next number of the handle's sequence, also when many
// threads query at once: 4 x 25000 queries use up exactly 100000 numbers.
TEST(HandleLifetime, PrintResultNumbersAreNeverLostOrReused) {
    KVPrinterHandle* handle = Port_OpenMemory(16);
    ASSERT_NE(handle, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 25000; ++i) Pos_QueryPrintResult(handle, 0);
        });
    }
    for (auto& thread : threads) thread.join();
    uint32_t next = 0;
    CallOnHandle(handle, 0, [&](KVPrinterHandle& h) {
        next = h.NextPrintResultSequence();
        return 0;
    });
    EXPECT_EQ(next, 100001u);
    Port_Close(handle);
}

}  // namespace
