/*
 * Exercises the UDP client port over real loopback sockets, with test peers playing the printer
 * and a second sender. In the exchange tests the port writes first, because the peer learns the
 * port's own number from that datagram and needs it to answer. Replies are then taken through
 * Read, or through RecvFrom when the port was opened without a reader.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>

#include "LoopbackUdpPeer.h"
#include "transports/network/KVUdpClientIO_posix.h"

namespace {

const unsigned char* Bytes(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

TEST(UdpPort, UnboundPortReceivesFromAnySender) {
    LoopbackUdpPeer printer, stranger;
    KVUdpClientIO_posix port;
    ASSERT_TRUE(port.Open(nullptr, 0, "127.0.0.1", printer.Port()));
    EXPECT_EQ(port.Write(Bytes("ping"), 4, 1000), 4);
    uint16_t portNumber = 0;
    EXPECT_EQ(printer.Receive(&portNumber), "ping");
    ASSERT_NE(portNumber, 0);

    // Each text is 13 bytes, so the 26-byte Read succeeds only if it joins both datagrams, in
    // sending order.
    printer.SendTo(portNumber, "from printer;");
    stranger.SendTo(portNumber, "from stranger");
    unsigned char buffer[26];
    EXPECT_EQ(port.Read(buffer, 26, 3000), 26);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 26), "from printer;from stranger");
    port.Close();
    EXPECT_FALSE(port.IsOpened());
}

TEST(UdpPort, WithoutReaderOnlyRecvFromReceives) {
    LoopbackUdpPeer printer;
    KVUdpClientIO_posix port;
    ASSERT_TRUE(port.OpenWithoutReader("127.0.0.1", 0, "127.0.0.1", printer.Port()));
    ASSERT_TRUE(port.SetReceiveTimeout(2000));
    EXPECT_EQ(port.Write(Bytes("hello"), 5, 1000), 5);
    uint16_t portNumber = 0;
    ASSERT_EQ(printer.Receive(&portNumber), "hello");

    unsigned char buffer[16];
    // Without a reader, Read fails with -1 instead of timing out with 0.
    EXPECT_EQ(port.Read(buffer, 16, 1000), -1);
    printer.SendTo(portNumber, "answer");
    uint32_t address = 0;
    uint16_t senderPort = 0;
    EXPECT_EQ(port.RecvFrom(buffer, 16, &address, &senderPort), 6);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 6), "answer");
    EXPECT_EQ(address, htonl(INADDR_LOOPBACK));
    EXPECT_EQ(senderPort, htons(printer.Port()));  // as the socket address holds it

    // Nothing more is queued, so this shorter time-out runs out and RecvFrom returns 0.
    ASSERT_TRUE(port.SetReceiveTimeout(100));
    EXPECT_EQ(port.RecvFrom(buffer, 16), 0);
    port.Close();
}

TEST(UdpPort, RefusesAnAddressThatIsNotDottedIPv4) {
    KVUdpClientIO_posix port;
    EXPECT_FALSE(port.Open(nullptr, 0, "printer.local", 3289));
    EXPECT_FALSE(port.IsOpened());
    // The remote address is valid here, so the refusal comes from the local one, whose last part,
    // 300, exceeds 255.
    EXPECT_FALSE(port.OpenWithoutReader("10.0.0.300", 0, "127.0.0.1", 3289));
    EXPECT_FALSE(port.IsOpened());
}

}  // namespace
