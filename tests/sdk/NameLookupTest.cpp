// Opening a TCP port by host name keeps to the open's time-out even when the name server never
// answers. Run by with-silent-name-server.sh, in namespaces whose resolver asks a name server
// this program plays.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "LoopbackTcpPeer.h"
#include "ProcessCounts.h"
#include "SilentNameServer.h"
#include "kvsdk.h"

namespace {

using Clock = std::chrono::steady_clock;

TEST(NameLookup, AnUnansweredLookupFailsAtTheTimeOutSayingWhy) {
    SilentNameServer nameServer;
    ASSERT_TRUE(nameServer.Ready()) << "run me through tests/support/with-silent-name-server.sh";
    // A name of its own each time: a lookup still running is shared, and would ask no more.
    for (unsigned int timeoutMs : {200u, 500u, 1500u}) {
        SCOPED_TRACE(timeoutMs);
        const std::string name = "printer-" + std::to_string(timeoutMs) + ".example.lan";
        const auto start = Clock::now();
        KVPrinterHandle* handle = Port_OpenTcp(name.c_str(), 9100, timeoutMs);
        const auto taken = Clock::now() - start;
        EXPECT_EQ(handle, nullptr);
        EXPECT_EQ(std::string(Port_GetLastErrorText()),
                  "The name " + name + " did not resolve in time");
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

// A program that reconnects by name in a loop while the name server stays silent: every retry
// waits for the one lookup of that name still running instead of leaving a thread of its own.
TEST(NameLookup, RetriesOfANameShareItsRunningLookup) {
    SilentNameServer nameServer;
    ASSERT_TRUE(nameServer.Ready()) << "run me through tests/support/with-silent-name-server.sh";
    const int threads = CountProcEntries("task");
    for (int retry = 0; retry < 50; ++retry) {
        EXPECT_EQ(Port_OpenTcp("reconnecting.example.lan", 9100, 20), nullptr);
        EXPECT_STREQ(Port_GetLastErrorText(),
                     "The name reconnecting.example.lan did not resolve in time");
    }
    EXPECT_LE(CountProcEntries("task"), threads + 1);
}

// Lookups of many names nobody waits for any more are capped: past the cap a lookup fails at
// once, saying why, and the threads stay bounded.
TEST(NameLookup, AbandonedLookupsAreCapped) {
    SilentNameServer nameServer;
    ASSERT_TRUE(nameServer.Ready()) << "run me through tests/support/with-silent-name-server.sh";
    const int threads = CountProcEntries("task");
    int refused = 0;
    for (int i = 0; i < 60; ++i) {
        const std::string name = "printer" + std::to_string(i) + ".example.lan";
        EXPECT_EQ(Port_OpenTcp(name.c_str(), 9100, 20), nullptr);
        const std::string reason = Port_GetLastErrorText();
        if (reason == "The name " + name +
                          " was not looked up: 16 earlier lookups still wait for the name server") {
            ++refused;
        } else {
            EXPECT_EQ(reason, "The name " + name + " did not resolve in time");
        }
    }
    EXPECT_GE(refused, 60 - 16);
    EXPECT_LE(CountProcEntries("task"), threads + 16);
}

}  // namespace
