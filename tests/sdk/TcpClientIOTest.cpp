/*
 * Drives the TCP port against a loopback peer in the same process, mostly through the C functions
 * and twice by reaching into the object behind a handle. A typical test opens a port to the peer,
 * accepts on the peer's side, lets bytes or a hang-up cross the connection, then closes the
 * handle. Reader, callback and closing work happens on other threads, so their results are polled
 * for with a deadline. Two tests compare the process's thread and descriptor counts with a
 * baseline, which is why the order of setup and counting matters there.
 */
#include <gtest/gtest.h>
#include <netinet/tcp.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "HandleObject.h"
#include "LoopbackTcpPeer.h"
#include "PortEvents.h"
#include "ProcessCounts.h"
#include "kvsdk.h"
#include "transports/network/KVTcpClientIO_posix.h"

namespace {

using std::chrono::steady_clock;

// The pointer looks into the string's own storage. A temporary made from a literal lives until the
// end of the full expression, long enough for the write it is passed to.
const unsigned char* Bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

TEST(TcpPort, ConnectsByAddressOrNameAndMovesBytesBothWays) {
    for (const char* host : {"127.0.0.1", "localhost"}) {
        LoopbackTcpPeer peer;
        KVPrinterHandle* handle = Port_OpenTcp(host, peer.Port(), 5000);
        ASSERT_NE(handle, nullptr) << host << ": " << Port_GetLastErrorText();
        EXPECT_STREQ(Port_GetLastErrorText(), "");
        ASSERT_TRUE(peer.Accept());
        PortEvents received;
        Port_SetReadCallback(handle, PortEvents::OnRead, &received);

        EXPECT_EQ(Port_Write(handle, Bytes("\x1b@first"), 7, 1000), 7);
        EXPECT_EQ(Port_Write(handle, Bytes("second"), 6, 1000), 6);
        EXPECT_EQ(peer.Receive(13), "\x1b@firstsecond");

        // The length is given because the second byte is zero and would end a plain literal: 2
        // control bytes and 6 letters make 8.
        peer.Send(std::string("\x12\x00status", 8));
        unsigned char reply[8];
        EXPECT_EQ(Port_Read(handle, reply, 8, 2000), 8);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(reply), 8), std::string("\x12\x00status", 8));
        EXPECT_EQ(received.Bytes(), std::string("\x12\x00status", 8));
        Port_Close(handle);
    }
}

TEST(TcpPort, SetsKeepAliveAndSendsSmallWritesAtOnce) {
    LoopbackTcpPeer peer;
    KVPrinterHandle* handle = Port_OpenTcp("127.0.0.1", peer.Port(), 5000);
    ASSERT_NE(handle, nullptr);
    const int fd = HandleObject(handle).tcpPort.NativeSocket();
    // With these values a silent peer is given up after about 60 + 3 * 20 = 120 seconds.
    const struct {
        int level, option, value;
    } expected[] = {{SOL_SOCKET, SO_KEEPALIVE, 1},
                    {IPPROTO_TCP, TCP_KEEPIDLE, 60},
                    {IPPROTO_TCP, TCP_KEEPINTVL, 20},
                    {IPPROTO_TCP, TCP_KEEPCNT, 3},
                    {IPPROTO_TCP, TCP_NODELAY, 1}};
    for (const auto& e : expected) {
        // Starts at a value no row expects, so an option left unfilled cannot match.
        int value = -1;
        socklen_t length = sizeof value;
        ASSERT_EQ(::getsockopt(fd, e.level, e.option, &value, &length), 0);
        EXPECT_EQ(value, e.value) << e.option;
    }
    Port_Close(handle);
}

TEST(TcpPort, FailedOpensSayWhyAndLeaveNothingRunning) {
    LoopbackTcpPeer peer;
    // A name lookup runs on a thread of its own; a runtime may start a helper thread with the
    // first thread a process makes (ThreadSanitizer does), which belongs in the baseline.
    std::thread([] {}).join();
    // Both counts come after the peer is listening, so its own socket is part of the baseline.
    const int threads = CountProcEntries("task");
    const int descriptors = CountProcEntries("fd");
    uint16_t closedPort = 0;
    {
        // Leaving the scope ends this listener, which yields a port number that was valid a moment
        // ago and now has nobody behind it.
        LoopbackTcpPeer gone;
        closedPort = gone.Port();
    }
    EXPECT_EQ(Port_OpenTcp("127.0.0.1", closedPort, 2000), nullptr);
    EXPECT_EQ(std::string(Port_GetLastErrorText()),
              "Connection refused: 127.0.0.1:" + std::to_string(closedPort));

    // The .invalid top-level domain is reserved and never resolves.
    EXPECT_EQ(Port_OpenTcp("no-such-printer.invalid", 9100, 2000), nullptr);
    EXPECT_STREQ(Port_GetLastErrorText(), "Unknown host: no-such-printer.invalid");

    // The peer is listening, so only the local address can fail: 300 does not fit an octet, whose
    // limit is 255.
    EXPECT_EQ(Port_OpenTcpFrom("127.0.0.1", peer.Port(), "300.1.1.1", 2000), nullptr);
    EXPECT_STREQ(Port_GetLastErrorText(), "Invalid local address: 300.1.1.1");

    // Compared once without waiting, so a lookup thread must have ended by the time the open
    // returns.
    EXPECT_EQ(CountProcEntries("task"), threads);
    EXPECT_EQ(CountProcEntries("fd"), descriptors);
}

TEST(TcpPort, ConnectFromALocalAddress) {
    LoopbackTcpPeer peer;
    // No accept is needed here: the kernel completes the handshake for a listening socket by
    // itself.
    KVPrinterHandle* handle = Port_OpenTcpFrom("127.0.0.1", peer.Port(), "127.0.0.1", 2000);
    ASSERT_NE(handle, nullptr) << Port_GetLastErrorText();
    Port_Close(handle);
}

// A listener whose accept queue is full drops new handshakes, so the connect never completes.
TEST(TcpPort, UnansweredConnectGivesUpAtTheTimeout) {
    LoopbackTcpPeer peer(0);
    std::vector<int> fillers;
    for (int i = 0; i < 8; ++i) {
        // Non-blocking, so the connects that get no answer return at once; their results do not
        // matter.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        sockaddr_in address = LoopbackAddress(peer.Port());
        ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        fillers.push_back(fd);
    }
    // Gives the handshakes time to fill the queue before the measured attempt.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto start = steady_clock::now();
    EXPECT_EQ(Port_OpenTcp("127.0.0.1", peer.Port(), 1000), nullptr);
    const double seconds = std::chrono::duration<double>(steady_clock::now() - start).count();
    // Allows a tenth of a second below the 1000 ms asked for, and sets no upper bound, as a busy
    // machine may be late.
    EXPECT_GE(seconds, 0.9);
    EXPECT_EQ(std::string(Port_GetLastErrorText()),
              "Timed out: 127.0.0.1:" + std::to_string(peer.Port()));
    for (int fd : fillers) ::close(fd);
}

TEST(TcpPort, PeerHangingUpClosesThePortOnce) {
    LoopbackTcpPeer peer;
    KVPrinterHandle* handle = Port_OpenTcp("127.0.0.1", peer.Port(), 5000);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(peer.Accept());
    PortEvents received;
    Port_SetClosedCallback(handle, PortEvents::OnClosed, &received);
    // Capturing starts before the hang-up, because the expected lines are printed as a consequence
    // of it.
    testing::internal::CaptureStdout();
    peer.HangUp();
    ASSERT_TRUE(Eventually([&] { return received.closedCalls.load() == 1; }));
    EXPECT_FALSE(HandleObject(handle).tcpPort.IsOpened());
    EXPECT_EQ(Port_Write(handle, Bytes("late"), 4, 1000), -1);
    // The port has already closed itself; this second close must not call the callback again,
    // which the count below checks.
    Port_Close(handle);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(received.closedCalls.load(), 1);
    EXPECT_NE(output.find("socket recv 0. connection closed. we return -1.\r\n"),
              std::string::npos);
    EXPECT_NE(output.find("StartCloseThread "), std::string::npos) << output;
    EXPECT_NE(output.find("closeThreadFunc  "), std::string::npos) << output;
}

// Sends on a connection the peer has reset fail instead of killing the process with SIGPIPE.
// The reader is stopped so that it cannot close the port first.
TEST(TcpPort, SendsAfterAResetDoNotRaiseSigpipe) {
    LoopbackTcpPeer peer;
    KVTcpClientIO_posix port;
    ASSERT_TRUE(port.Open(nullptr, "127.0.0.1", peer.Port(), 5000));
    port.StopReadThread();
    ASSERT_TRUE(peer.Accept());
    peer.HangUp(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // One send is not enough: the first may only report the reset, while later ones hit the broken
    // pipe that raises SIGPIPE by default.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(port.Send(Bytes("x"), 1), -1) << i;
    EXPECT_EQ(port.Write(Bytes("x"), 1, 100), -1);
    port.Close();
}

TEST(TcpPort, UndrainedWriteTimesOutWithZero) {
    LoopbackTcpPeer peer(8, 4096);
    KVPrinterHandle* handle = Port_OpenTcp("127.0.0.1", peer.Port(), 5000);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(peer.Accept());
    // Small buffers leave the kernel little room, so the writes soon stall on a peer that never
    // reads.
    HandleObject(handle).tcpPort.SetSendBufferSize(4096);
    const std::string block(1 << 20, 'x');
    int result = 1;
    // Stops at the first write that does not succeed; 20 blocks of 1 MiB are the upper limit.
    for (int i = 0; i < 20 && result > 0; ++i) {
        result = Port_Write(handle, Bytes(block), static_cast<int>(block.size()), 300);
    }
    // Zero means the time ran out, unlike the -1 a write on a closed port gives.
    EXPECT_EQ(result, 0);
    Port_Close(handle);
}

// A program that only sets a read callback and never calls Port_Read is given the whole of a
// long stream, in order.
TEST(TcpPort, ACallbackOnlyHandleGetsEveryByteOfALongStream) {
    LoopbackTcpPeer printer;
    KVPrinterHandle* handle = Port_OpenTcp("127.0.0.1", printer.Port(), 5000);
    ASSERT_NE(handle, nullptr) << Port_GetLastErrorText();
    ASSERT_TRUE(printer.Accept());
    PortEvents log;
    ASSERT_EQ(Port_SetReadCallback(handle, PortEvents::OnRead, &log), 1);
    std::string sent(1 << 20, '\0');
    // The i / 4096 term makes aligned 4096-byte blocks differ, so a lost or swapped block shows:
    // byte 0 is 0, byte 4096 is 1.
    for (size_t i = 0; i < sent.size(); ++i)
        sent[i] = static_cast<char>((i * 31 + i / 4096) & 0xFF);
    // Sending blocks whenever the reader falls behind, so it needs a thread of its own.
    std::thread sending([&] { printer.Send(sent); });

    const bool all = Eventually([&] { return log.Size() >= sent.size(); }, 60000);
    // Closing ends a send still blocked on a reader that stopped taking bytes.
    Port_Close(handle);
    sending.join();
    EXPECT_TRUE(all) << log.Size() << " of " << sent.size() << " bytes delivered";
    // The wait accepts too many bytes as well, so the exact size is checked here.
    EXPECT_EQ(log.Size(), sent.size());
    EXPECT_TRUE(log.Bytes() == sent) << "the delivered bytes differ from the sent ones";
}

TEST(TcpPort, RepeatedCyclesLeaveNoThreadsOrDescriptors) {
    LoopbackTcpPeer peer(64);
    // Cycle 0 warms up: a sanitizer's runtime starts a helper thread with the first thread.
    int threads = 0;
    int descriptors = 0;
    for (int cycle = 0; cycle <= 500; ++cycle) {
        // Taken before cycle 1 opens its port, leaving 500 cycles to be measured.
        if (cycle == 1) {
            peer.HangUp();
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            threads = CountProcEntries("task");
            descriptors = CountProcEntries("fd");
        }
        KVPrinterHandle* handle = Port_OpenTcp("127.0.0.1", peer.Port(), 5000);
        ASSERT_NE(handle, nullptr) << cycle << ": " << Port_GetLastErrorText();
        ASSERT_TRUE(peer.Accept());
        ASSERT_EQ(Port_Write(handle, Bytes("\x1b@"), 2, 1000), 2);
        Port_Close(handle);
    }
    // The peer's end of a connection is a descriptor of this process too, so it is dropped here as
    // it was before the baseline.
    peer.HangUp();
    EXPECT_EQ(CountProcEntries("fd"), descriptors);
    EXPECT_EQ(SettledThreadCount(threads), threads);
}

}  // namespace
