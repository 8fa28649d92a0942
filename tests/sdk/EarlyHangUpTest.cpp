// A printer that goes away before the caller has set its closed callback (a TCP printer that
// accepts and hangs up at once, a serial line whose other end closes before the first read):
// setting the callback afterwards calls it (at once, on the setter's thread, once the close is
// done), and only once.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "HandleObject.h"
#include "LoopbackTcpPeer.h"
#include "PortEvents.h"
#include "PseudoTerminal.h"
#include "kvsdk.h"

namespace {

// The closed callback's calls and the thread each ran on.
struct ClosedCalls {
    std::atomic<int> count{0};
    std::thread::id thread;
    static void OnClosed(void* user) {
        auto* self = static_cast<ClosedCalls*>(user);
        self->thread = std::this_thread::get_id();
        ++self->count;
    }
};

// A printer at the far end of a port: opens a handle to it, then hangs up.
struct GoneAtOnce {
    const char* name;
    std::function<KVPrinterHandle*()> open;
    std::function<void()> hangUp;
    std::function<KVIO*(KVPrinterHandle*)> port;
};

TEST(EarlyHangUp, AClosedCallbackSetAfterThePortClosedIsCalledAtOnceAndOnce) {
    LoopbackTcpPeer tcp;
    PseudoTerminal pty;
    const GoneAtOnce printers[] = {
        {"TCP printer accepting and hanging up",
         [&] { return Port_OpenTcp("127.0.0.1", tcp.Port(), 5000); },
         [&] {
             ASSERT_TRUE(tcp.Accept());
             tcp.HangUp();
         },
         [](KVPrinterHandle* h) -> KVIO* { return &HandleObject(h).tcpPort; }},
        {"serial line closed before the first read",
         [&] { return Port_OpenCom(pty.SlavePath().c_str(), 9600, 8, 0, 0, 0); },
         [&] { pty.CloseMaster(); },
         [](KVPrinterHandle* h) -> KVIO* { return &HandleObject(h).serialPort; }},
    };
    for (const GoneAtOnce& printer : printers) {
        SCOPED_TRACE(printer.name);
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        KVPrinterHandle* handle = printer.open();
        ASSERT_NE(handle, nullptr) << Port_GetLastErrorText();
        printer.hangUp();
        // The port's reader notices and closes it while nobody listens yet.
        EXPECT_TRUE(Eventually([&] { return !printer.port(handle)->IsOpened(); }, 10000));

        ClosedCalls closed;
        EXPECT_EQ(Port_SetClosedCallback(handle, ClosedCalls::OnClosed, &closed), 1);
        // The port reads as closed a moment before its close thread has told anyone; a callback
        // set in that moment is told by the close thread. Set any later, it is told at once here.
        const bool toldAtOnce = closed.count.load() == 1;
        EXPECT_TRUE(Eventually([&] { return closed.count.load() == 1; }, 10000));
        if (toldAtOnce) EXPECT_EQ(closed.thread, std::this_thread::get_id());
        ClosedCalls later;  // the close was told: a second callback hears nothing of it
        Port_SetClosedCallback(handle, ClosedCalls::OnClosed, &later);
        Port_Close(handle);
        EXPECT_EQ(closed.count.load(), 1);
        EXPECT_EQ(later.count.load(), 0);
        testing::internal::GetCapturedStdout();
        testing::internal::GetCapturedStderr();
    }
}

}  // namespace
