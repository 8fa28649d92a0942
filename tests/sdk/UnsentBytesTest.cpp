// Bytes in flight, over real loopback sockets and pseudo-terminals: a TCP port's send queue stays
// at tens of kilobytes and is counted until the printer has the bytes; what a port cannot drop
// still arrives; the figures of ports that cannot tell and of bad handles.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackAddress.h"
#include "LoopbackTcpPeer.h"
#include "PseudoTerminal.h"
#include "kvsdk.h"

namespace {

// A printer's own buffer; what the port took beyond it is still on this machine.
constexpr int kPrinterBufferBytes = 16 * 1024;
// The most written bytes a TCP port holds unsent.
constexpr int kSendQueueBytes = 16 * 1024;
// Send queue and printer buffer together stay below this (Linux doubles both figures).
constexpr int kInFlightBound = 128 * 1024;

bool WaitFor(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return condition();
}

std::string Patterned(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return bytes;
}

int Write(KVPrinterHandle* handle, const std::string& bytes, unsigned int timeoutMs) {
    return Port_Write(handle, reinterpret_cast<const unsigned char*>(bytes.data()),
                      static_cast<int>(bytes.size()), timeoutMs);
}

}  // namespace

TEST(UnsentBytes, ATcpPortTakesTensOfKilobytesFromAPrinterThatDoesNotReadAndCountsThem) {
    LoopbackTcpPeer printer(8, kPrinterBufferBytes);
    KVPrinterHandle* handle = Port_OpenTcp("127.0.0.1", printer.Port(), 5000);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(printer.Accept());
    const std::string file = Patterned(4 << 20);

    const int taken = Write(handle, file, 500);
    EXPECT_GT(taken, 0);
    EXPECT_LE(taken, kInFlightBound);
    const int unsent = Port_GetUnsentByteCount(handle);
    EXPECT_GT(unsent, 0);
    EXPECT_LE(unsent, taken);
    // No more than the 16 KB send buffer (booked as 32 KB) held before the bound moved to the
    // unsent bytes alone: a cancel stops on the paper as soon as it did.
    EXPECT_LE(unsent, 2 * kSendQueueBytes);
    // A stream cannot drop bytes and stay in order: they still go out.
    EXPECT_EQ(Port_DiscardUnsent(handle), 0);

    EXPECT_EQ(printer.Receive(static_cast<size_t>(taken)), file.substr(0, taken));
    EXPECT_TRUE(WaitFor([&] { return Port_GetUnsentByteCount(handle) == 0; }));
    Port_Close(handle);
}

// The port bounds its unsent bytes without touching the segment size, which is also the size
// it announces for what the printer sends back: the printer sends to it in segments as large as
// to a socket with no options set, and a job many times the bound reaches a printer that reads.
TEST(UnsentBytes, ATcpPortLetsThePrinterSendSegmentsAsLargeAsAPlainSocketDoes) {
    LoopbackTcpPeer plainPeer;
    const int plain = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = LoopbackAddress(plainPeer.Port());
    ASSERT_EQ(::connect(plain, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_TRUE(plainPeer.Accept());

    LoopbackTcpPeer printer;
    KVPrinterHandle* handle = Port_OpenTcp("127.0.0.1", printer.Port(), 5000);
    ASSERT_NE(handle, nullptr);
    ASSERT_TRUE(printer.Accept());
    EXPECT_GT(printer.SegmentSize(), 0);
    EXPECT_EQ(printer.SegmentSize(), plainPeer.SegmentSize());
    const std::string job = Patterned(64 * kSendQueueBytes);
    std::string received;
    std::thread reader([&] { received = printer.Receive(job.size()); });
    EXPECT_EQ(Write(handle, job, 30000), int(job.size()));
    reader.join();
    EXPECT_TRUE(received == job);
    Port_Close(handle);
    ::close(plain);
}

// A pseudo-terminal hands written bytes to its far side at once: nothing is counted, so
// nothing is dropped, and the printer gets every byte.
TEST(UnsentBytes, ASerialLineDropsOnlyWhatItsDriverCounts) {
    PseudoTerminal printer;
    KVPrinterHandle* handle = Port_OpenCom(printer.SlavePath().c_str(), 9600, 8, 0, 0, 0);
    ASSERT_NE(handle, nullptr);
    const std::string line = Patterned(3000);
    ASSERT_EQ(Write(handle, line, 5000), 3000);
    EXPECT_EQ(Port_GetUnsentByteCount(handle), 0);
    EXPECT_EQ(Port_DiscardUnsent(handle), 0);
    EXPECT_EQ(printer.Receive(line.size()), line);
    Port_Close(handle);
}

TEST(UnsentBytes, PortsThatCannotTellSayNothingAndBadHandlesFail) {
    KVPrinterHandle* memory = Port_OpenMemory(64);
    ASSERT_NE(memory, nullptr);
    ASSERT_EQ(Write(memory, "abc", 100), 3);
    EXPECT_EQ(Port_GetUnsentByteCount(memory), 0);
    EXPECT_EQ(Port_DiscardUnsent(memory), 0);
    EXPECT_EQ(Port_GetMemoryLength(memory), 3);
    Port_Close(memory);

    EXPECT_EQ(Port_GetUnsentByteCount(nullptr), -1);
    EXPECT_EQ(Port_DiscardUnsent(nullptr), -1);
    EXPECT_EQ(Port_GetUnsentByteCount(memory), -1);
    EXPECT_EQ(Port_DiscardUnsent(memory), -1);
}
