// The write observer sees exactly the bytes that went out, in order, on every kind of port,
// including the requests of a query; turning it off stops it at once, also against a writing
// thread (the sanitizer builds run these too).
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "LoopbackTcpPeer.h"
#include "PseudoTerminal.h"
#include "kvsdk.h"

namespace {

const unsigned char* Bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

// What the observer was given, and on how many calls.
struct Observed {
    std::mutex mutex;
    std::string bytes;
    int calls = 0;

    static void Record(const unsigned char* bytes, int count, void* user) {
        auto* observed = static_cast<Observed*>(user);
        const std::lock_guard<std::mutex> lock(observed->mutex);
        observed->bytes.append(reinterpret_cast<const char*>(bytes), count);
        ++observed->calls;
    }
    std::string Bytes() {
        const std::lock_guard<std::mutex> lock(mutex);
        return bytes;
    }
};

// A printer at the far end of one kind of port: `open` opens a handle to it, `received` is what
// it has been sent since the last look (`count` bytes), `answerStatus` answers the four status
// requests of a status query (a memory port cannot be queried).
struct PrinterKind {
    const char* name;
    std::function<KVPrinterHandle*()> open;
    std::function<std::string(KVPrinterHandle*, size_t count)> received;
    std::function<void()> answerStatus;
};

std::string MemoryBytes(KVPrinterHandle* handle, size_t) {
    const auto* data = reinterpret_cast<const char*>(Port_GetMemoryData(handle));
    const int length = Port_GetMemoryLength(handle);
    const std::string bytes = length > 0 ? std::string(data, static_cast<size_t>(length)) : "";
    Port_ClearMemory(handle);
    return bytes;
}

// Reads the four real-time status requests (DLE EOT 1-4, three bytes each) and answers them.
template <typename Peer>
std::function<void()> StatusAnswers(Peer& peer) {
    return [&peer] {
        if (peer.Receive(12).size() == 12) peer.Send(std::string(4, '\x12'));
    };
}

void ExpectObserverSeesWhatThePrinterGot(const PrinterKind& kind) {
    SCOPED_TRACE(kind.name);
    KVPrinterHandle* handle = kind.open();
    ASSERT_NE(handle, nullptr) << Port_GetLastErrorText();
    Observed observed;
    ASSERT_EQ(Port_SetWriteObserver(handle, Observed::Record, &observed), 1);

    // Blocks a pseudo-terminal holds whole, so each write goes out in one piece.
    const std::string block(4000, 'L');
    ASSERT_EQ(Pos_ResetPrinter(handle), 1);
    ASSERT_EQ(Pos_PrintTextInUTF8(handle, u"Hello"), 1);
    std::string got = kind.received(handle, 7);
    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(Port_Write(handle, Bytes(block), static_cast<int>(block.size()), 5000),
                  static_cast<int>(block.size()));
        got += kind.received(handle, block.size());
    }
    EXPECT_EQ(observed.Bytes(), got);

    if (kind.answerStatus) {
        std::thread printer(kind.answerStatus);
        const int status = Pos_QueryPrinterStatus(handle, 5000);
        printer.join();
        EXPECT_EQ(status, 0x12121212);
        EXPECT_EQ(observed.Bytes().substr(got.size()),
                  std::string("\x10\x04\x01\x10\x04\x02\x10\x04\x03\x10\x04\x04", 12));
    }

    // Turned off, it hears of nothing more, while the bytes still go out.
    ASSERT_EQ(Port_SetWriteObserver(handle, nullptr, nullptr), 1);
    const int callsBefore = observed.calls;
    ASSERT_EQ(Port_Write(handle, Bytes("tail"), 4, 1000), 4);
    EXPECT_EQ(kind.received(handle, 4), "tail");
    EXPECT_EQ(observed.calls, callsBefore);
    EXPECT_GE(callsBefore, 3);
    Port_Close(handle);
}

}  // namespace

TEST(WriteObserver, SeesExactlyWhatThePrinterReceivedInOrder) {
    LoopbackTcpPeer tcpPrinter;
    PseudoTerminal serialPrinter;
    const PrinterKind kinds[] = {
        {"memory", [] { return Port_OpenMemory(1 << 20); }, MemoryBytes, nullptr},
        {"tcp",
         [&] {
             KVPrinterHandle* handle = Port_OpenTcp("127.0.0.1", tcpPrinter.Port(), 5000);
             EXPECT_TRUE(tcpPrinter.Accept());
             return handle;
         },
         [&](KVPrinterHandle*, size_t count) { return tcpPrinter.Receive(count); },
         StatusAnswers(tcpPrinter)},
        {"serial",
         [&] { return Port_OpenCom(serialPrinter.SlavePath().c_str(), 115200, 8, 0, 0, 0); },
         [&](KVPrinterHandle*, size_t count) { return serialPrinter.Receive(count); },
         StatusAnswers(serialPrinter)},
    };
    for (const PrinterKind& kind : kinds) ExpectObserverSeesWhatThePrinterGot(kind);
}

TEST(WriteObserver, AClosedHandleTakesNoObserver) {
    KVPrinterHandle* closed = Port_OpenMemory(64);
    ASSERT_NE(closed, nullptr);
    Port_Close(closed);
    Observed observed;
    EXPECT_EQ(Port_SetWriteObserver(closed, Observed::Record, &observed), 0);
    EXPECT_EQ(Port_SetWriteObserver(nullptr, Observed::Record, &observed), 0);
    EXPECT_EQ(observed.calls, 0);
}

// Once turning the observer off has returned, no call of it is running or starts, however busy
// the writing thread is: the observer's data may go away right then.
TEST(WriteObserver, TurningItOffWaitsForACallUnderWay) {
    KVPrinterHandle* handle = Port_OpenMemory(64);
    ASSERT_NE(handle, nullptr);
    std::atomic<bool> writing{true};
    std::thread writer([&] {
        while (writing) {
            Port_Write(handle, Bytes("w"), 1, 100);
            Port_ClearMemory(handle);
        }
    });
    struct Watch {
        std::atomic<bool> inside{false};
        std::atomic<bool> turnedOff{false};
        std::atomic<int> callsAfterOff{0};
    };
    int lateCalls = 0;
    for (int round = 0; round < 2000; ++round) {
        Watch watch;
        Port_SetWriteObserver(
            handle,
            [](const unsigned char*, int, void* user) {
                auto* w = static_cast<Watch*>(user);
                w->inside = true;
                if (w->turnedOff) ++w->callsAfterOff;
                std::this_thread::yield();
                w->inside = false;
            },
            &watch);
        std::this_thread::yield();
        Port_SetWriteObserver(handle, nullptr, nullptr);
        watch.turnedOff = true;
        if (watch.inside || watch.callsAfterOff != 0) ++lateCalls;
    }
    writing = false;
    writer.join();
    Port_Close(handle);
    EXPECT_EQ(lateCalls, 0);
}
