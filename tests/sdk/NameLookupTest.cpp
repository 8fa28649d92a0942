// Opening a TCP port by host name keeps to the open's time-out even when the name server never
// answers. Run by with-silent-name-server.sh, in namespaces whose resolver asks a name server
// this program plays.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "LoopbackTcpPeer.h"
#include "SilentNameServer.h"
#include "kvsdk.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST(NameLookup, AnUnansweredLookupFailsAtTheTimeOutSayingWhy) {
    SilentNameServer nameServer;
    ASSERT_TRUE(nameServer.Ready()) << "run me through tests/support/with-silent-name-server.sh";
    for (unsigned int timeoutMs : {200u, 500u, 1500u}) {
        SCOPED_TRACE(timeoutMs);
        const auto start = Clock::now();
        KVPrinterHandle* handle = Port_OpenTcp("printer.example.lan", 9100, timeoutMs);
        const auto taken = Clock::now() - start;
        EXPECT_EQ(handle, nullptr);
        EXPECT_EQ(std::string(Port_GetLastErrorText()),
                  "The name printer.example.lan did not resolve in time");
        // The lookup really asked, and the open waited for the time it was given.
        EXPECT_TRUE(nameServer.QueryArrived());
        EXPECT_GE(taken, std::chrono::milliseconds(timeoutMs));
    }
}

// Names the resolver knows without asking the name server still open at once.
TEST(NameLookup, ANameFromTheHostsFileOpens) {
    SilentNameServer nameServer;
    ASSERT_TRUE(nameServer.Ready()) << "run me through tests/support/with-silent-name-server.sh";
    LoopbackTcpPeer printer;
    KVPrinterHandle* handle = Port_OpenTcp("localhost", printer.Port(), 5000);
    ASSERT_NE(handle, nullptr) << Port_GetLastErrorText();
    ASSERT_TRUE(printer.Accept());
    EXPECT_EQ(Port_Write(handle, reinterpret_cast<const unsigned char*>("ok"), 2, 1000), 2);
    EXPECT_EQ(printer.Receive(2), "ok");
    Port_Close(handle);
}

}  // namespace
