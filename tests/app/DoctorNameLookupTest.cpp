// The doctor's network check against a name server that never answers. Run by
// with-silent-name-server.sh, in namespaces whose resolver asks a name server this program plays.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "CorvantaRun.h"
#include "SilentNameServer.h"

namespace {

TEST(DoctorNameLookup, ANameServerThatNeverAnswersIsReportedAsSuch) {
    SilentNameServer nameServer;
    ASSERT_TRUE(nameServer.Ready()) << "run me through tests/support/with-silent-name-server.sh";
    // No print server either: the machine's queues stay out of the report.
    ::setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
    const CorvantaRun run = RunDoctor({"--port", "tcp:printer.example.lan:9100"});
    EXPECT_TRUE(nameServer.QueryArrived());
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("[problem] The name printer.example.lan did not resolve in time: no "
                              "answer within 3 seconds"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("fix: getent hosts printer.example.lan"), std::string::npos)
        << run.output;
    EXPECT_EQ(run.output.find("does not resolve"), std::string::npos) << run.output;
}

// A name the resolver knows without the name server is checked as before.
TEST(DoctorNameLookup, ANameFromTheHostsFileResolves) {
    SilentNameServer nameServer;
    ASSERT_TRUE(nameServer.Ready()) << "run me through tests/support/with-silent-name-server.sh";
    ::setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
    const CorvantaRun run = RunDoctor({"--port", "tcp:localhost:9"});
    EXPECT_NE(run.output.find("[ok] The name localhost resolves."), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("The port does not connect: Connection refused: 127.0.0.1:9"),
              std::string::npos)
        << run.output;
}

}  // namespace
