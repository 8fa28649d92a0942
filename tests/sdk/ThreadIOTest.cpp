#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <string>
#include <thread>

#include "PortEvents.h"
#include "SocketPairThreadIO.h"

namespace {

using std::chrono::steady_clock;

// Multiplying by 7 runs through all 256 values in each block of 256 bytes, and i / 256 shifts
// every block by one: byte 1 is 7, byte 257 is 8. A lost or repeated block therefore shows, as the
// sequence repeats only after 65536 bytes.
std::string Pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
    return bytes;
}

TEST(ThreadIO, DeliversBytesToCallbackAndRingInOrder) {
    SocketPairThreadIO port;
    PortEvents log;
    // Set before the pair is opened, so the callback sees the stream from its first byte.
    port.SetReadCallback(PortEvents::OnRead, &log);
    ASSERT_TRUE(port.OpenPair());
    const std::string sent = Pattern(5000);
    port.PeerSend(sent);

    std::string got(sent.size(), '\0');
    EXPECT_EQ(port.Read(reinterpret_cast<unsigned char*>(&got[0]), 5000, 5000), 5000);
    EXPECT_EQ(got, sent);
    // The callback runs on another thread, so its log is awaited by size before the contents are
    // compared.
    ASSERT_TRUE(Eventually([&] { return log.Size() == sent.size(); }));
    EXPECT_EQ(log.bytes, sent);
    port.Close();
}

// Without a read callback the ring never drops a byte: a full ring holds the reader back until
// a Read makes room.
TEST(ThreadIO, FullRingStallsTheReaderWithoutLosingBytes) {
    SocketPairThreadIO port;
    ASSERT_TRUE(port.OpenPair());
    const std::string sent = Pattern(20000);
    port.PeerSend(sent);

    ASSERT_TRUE(Eventually([&] { return port.Available() == KVThreadIO::kRingCapacity - 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(port.Available(), KVThreadIO::kRingCapacity - 1);

    std::string got(sent.size(), '\0');
    EXPECT_EQ(port.Read(reinterpret_cast<unsigned char*>(&got[0]), 20000, 5000), 20000);
    EXPECT_EQ(got, sent);
    port.Close();
}

// With a read callback set, the callback gets every byte however long nobody reads: the oldest
// bytes in the ring, which the callback already had, give way, and a Read gets the latest ones.
TEST(ThreadIO, WithACallbackTheOldestBytesGiveWay) {
    SocketPairThreadIO port;
    PortEvents log;
    port.SetReadCallback(PortEvents::OnRead, &log);
    ASSERT_TRUE(port.OpenPair());
    const std::string sent = Pattern(60000);
    port.PeerSend(sent);

    ASSERT_TRUE(Eventually([&] { return log.Size() == sent.size(); }));
    EXPECT_EQ(log.Bytes(), sent);
    const unsigned int kept = KVThreadIO::kRingCapacity - 1;
    ASSERT_EQ(port.Available(), kept);
    std::string got(kept, '\0');
    EXPECT_EQ(port.Read(reinterpret_cast<unsigned char*>(&got[0]), kept, 5000), int(kept));
    EXPECT_EQ(got, sent.substr(sent.size() - kept));
    port.Close();
}

// Bytes that came while the callback was turned off went to nobody but the ring: they never give
// way, not even to a callback set later, so a Read still gets the whole stream.
TEST(ThreadIO, BytesNoCallbackHadNeverGiveWay) {
    SocketPairThreadIO port;
    PortEvents first;
    port.SetReadCallback(PortEvents::OnRead, &first);
    ASSERT_TRUE(port.OpenPair());
    port.SetReadCallback(nullptr, nullptr);
    const std::string sent = Pattern(30000);
    port.PeerSend(sent.substr(0, 20000));
    ASSERT_TRUE(Eventually([&] { return port.Available() == KVThreadIO::kRingCapacity - 1; }));

    PortEvents second;
    port.SetReadCallback(PortEvents::OnRead, &second);
    port.PeerSend(sent.substr(20000));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(port.Available(), KVThreadIO::kRingCapacity - 1);

    std::string got(sent.size(), '\0');
    EXPECT_EQ(port.Read(reinterpret_cast<unsigned char*>(&got[0]), int(sent.size()), 5000),
              int(sent.size()));
    EXPECT_EQ(got, sent);
    EXPECT_EQ(first.Size(), 0u);
    // The second callback got what the reader took after it was set, in order, up to the end.
    ASSERT_TRUE(Eventually([&] { return second.Size() >= 10000; }));
    const std::string tail = second.Bytes();
    EXPECT_EQ(tail, sent.substr(sent.size() - tail.size()));
    port.Close();
}

// A stream far larger than the ring, read in pieces of every size: small reads served from the
// ring, large ones filled directly by the reader thread, the ring wrapping around meanwhile.
TEST(ThreadIO, ReadsOfEverySizeGetAStreamWhole) {
    SocketPairThreadIO port;
    ASSERT_TRUE(port.OpenPair());
    const std::string sent = Pattern(4 << 20);
    // Sending has a thread of its own because 4 MiB do not fit in the socket and the ring; without
    // a reader at work the sender would block.
    std::thread sender([&] {
        for (size_t at = 0; at < sent.size(); at += 50000) port.PeerSend(sent.substr(at, 50000));
    });
    std::string got(sent.size(), '\0');
    const int sizes[] = {1, 7, 100, 4096, 16383, 16384, 65536, 300000};
    size_t at = 0;
    for (int i = 0; at < sent.size(); ++i) {
        // The last request is cut to what remains, or it would wait for bytes that never come. Ten
        // rounds of the eight sizes take 4025070 of the 4194304 bytes, and in the eleventh the
        // request for 300000 becomes one for 66727.
        const int wanted = static_cast<int>(std::min<size_t>(sizes[i % 8], sent.size() - at));
        const int count = port.Read(reinterpret_cast<unsigned char*>(&got[at]), wanted, 5000);
        ASSERT_EQ(count, wanted) << "at " << at;
        at += static_cast<size_t>(count);
    }
    sender.join();
    // Not EXPECT_EQ, which would print both 4 MiB strings on a mismatch.
    EXPECT_TRUE(got == sent);
    port.Close();
}

TEST(ThreadIO, AWaitingReadEndsWhenThePortCloses) {
    SocketPairThreadIO port;
    ASSERT_TRUE(port.OpenPair());
    port.PeerSend("ab");
    unsigned char buffer[10];
    auto read =
        std::async(std::launch::async, [&] { return port.Read(buffer, sizeof buffer, 600000); });
    // Lets the read take the two bytes and settle into waiting for the other eight before the port
    // is closed under it.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    port.Close();
    // What had come, not ten minutes' wait.
    ASSERT_EQ(read.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_EQ(read.get(), 2);
}

TEST(ThreadIO, ClosingWhileTheRingIsFullDoesNotHang) {
    SocketPairThreadIO port;
    ASSERT_TRUE(port.OpenPair());
    port.PeerSend(Pattern(20000));
    ASSERT_TRUE(Eventually([&] { return port.Available() == KVThreadIO::kRingCapacity - 1; }));
    // The reader is waiting for room that no Read will make, so Close has to wake it before it can
    // end.
    port.Close();
    EXPECT_FALSE(port.IsOpened());
}

// The close comes the moment the ring fills, while the reader still looks for room before it
// sleeps: it must give up then too.
TEST(ThreadIO, ClosingJustAsTheRingFillsDoesNotHang) {
    // Whether the close hits the short moment before the reader sleeps is a matter of timing, so
    // it is tried 20 times.
    for (int round = 0; round < 20; ++round) {
        SocketPairThreadIO port;
        ASSERT_TRUE(port.OpenPair());
        port.PeerSend(Pattern(20000));
        while (port.Available() != KVThreadIO::kRingCapacity - 1) std::this_thread::yield();
        port.Close();
        EXPECT_FALSE(port.IsOpened());
    }
}

TEST(ThreadIO, TransportFailureClosesOnceThroughTheCloseThread) {
    SocketPairThreadIO port;
    // Atomic because the callback runs on a thread of the port while the test polls the count.
    std::atomic<int> closedCalls{0};
    port.SetClosedCallback([](void* user) { ++*static_cast<std::atomic<int>*>(user); },
                           &closedCalls);
    ASSERT_TRUE(port.OpenPair());
    testing::internal::CaptureStdout();
    port.PeerHangUp();
    ASSERT_TRUE(Eventually([&] { return closedCalls.load() == 1 && !port.IsOpened(); }));
    port.Close();
    // Leaves time for a wrong second callback to arrive before the count is checked again.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(closedCalls.load(), 1);
    EXPECT_NE(output.find("StartCloseThread "), std::string::npos) << output;
    EXPECT_NE(output.find(" started:1\n"), std::string::npos) << output;
    EXPECT_NE(output.find("closeThreadFunc  "), std::string::npos) << output;
    EXPECT_NE(output.find(" entered:1\n"), std::string::npos) << output;
}

TEST(ThreadIO, ReadWithoutReaderFails) {
    SocketPairThreadIO port;
    unsigned char buffer[4];
    // -1 tells a port with no reader from one where nothing came in time. It must hold both before
    // any open and after an open that starts no reader.
    EXPECT_EQ(port.Read(buffer, 4, 0), -1);
    ASSERT_TRUE(port.OpenPair(1024, false));
    EXPECT_EQ(port.Read(buffer, 4, 0), -1);
}

TEST(ThreadIO, SkipDiscardsUpToTheCount) {
    SocketPairThreadIO port;
    ASSERT_TRUE(port.OpenPair());
    // Out of five waiting bytes, skipping 3 leaves 2, skipping 10 stops at the end of what is
    // there, and skipping 0 leaves all 5.
    const struct {
        unsigned int skip;
        unsigned int left;
    } cases[] = {{3, 2}, {10, 0}, {0, 5}};
    for (const auto& c : cases) {
        port.PeerSend("12345");
        ASSERT_TRUE(Eventually([&] { return port.Available() == 5; }));
        port.Skip(c.skip);
        EXPECT_EQ(port.Available(), c.left) << c.skip;
        port.SkipAvailable();
        EXPECT_EQ(port.Available(), 0u);
    }
    // After all the skipping, a read must start exactly at the new bytes.
    port.PeerSend("45");
    ASSERT_TRUE(Eventually([&] { return port.Available() == 2; }));
    unsigned char buffer[2];
    EXPECT_EQ(port.Read(buffer, 2, 1000), 2);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 2), "45");
    port.Close();
}

TEST(ThreadIO, ReadChunkSizeStaysWithinLimits) {
    SocketPairThreadIO port;
    // Sizes are held between 1 and 1024, so 0 becomes 1 and 5000 becomes 1024.
    const struct {
        unsigned int asked;
        unsigned int kept;
    } cases[] = {{0, 1}, {1, 1}, {64, 64}, {1024, 1024}, {5000, 1024}};
    for (const auto& c : cases) {
        port.SetReadChunkSize(c.asked);
        EXPECT_EQ(port.GetReadChunkSize(), c.kept) << c.asked;
    }
}

TEST(ThreadIO, ShortReadWaitsForTheWholeBudget) {
    SocketPairThreadIO port;
    ASSERT_TRUE(port.OpenPair());
    port.PeerSend("abc");
    ASSERT_TRUE(Eventually([&] { return port.Available() == 3; }));
    unsigned char buffer[10];
    const auto start = steady_clock::now();
    // Three of ten bytes are there from the start, yet the read must not return early with them:
    // it waits out its 2000 ms for the rest. The bound below allows 100 ms of timer slack.
    EXPECT_EQ(port.Read(buffer, 10, 2000), 3);
    const double seconds = std::chrono::duration<double>(steady_clock::now() - start).count();
    EXPECT_GE(seconds, 1.9);
    port.Close();
}

TEST(ThreadIO, ReaderRestartsAfterReopen) {
    SocketPairThreadIO port;
    // The same object is opened again each round, so Close must leave nothing behind that stops a
    // new reader from starting.
    for (int round = 0; round < 3; ++round) {
        ASSERT_TRUE(port.OpenPair());
        port.PeerSend("x");
        unsigned char byte = 0;
        EXPECT_EQ(port.Read(&byte, 1, 1000), 1);
        port.Close();
        port.PeerHangUp();
    }
}

}  // namespace
