#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PrivateCupsDaemon.h"

// A private print service (PrivateCupsDaemon) for each test: started in SetUp, stopped in
// TearDown, also when the test fails.
class PrivateCups : public testing::Test {
  protected:
    using Job = PrivateCupsDaemon::Job;

    void SetUp() override {
        if (::geteuid() != 0) GTEST_SKIP() << "starting cupsd needs root (it runs jobs as lp)";
        std::string why;
        ASSERT_TRUE(daemon_.Start(&why)) << why;
    }

    void TearDown() override { daemon_.Stop(); }

    int Run(const std::vector<std::string>& command) const { return daemon_.Run(command); }
    std::vector<Job> WaitForJobs(size_t count) const { return daemon_.WaitForJobs(count); }
    std::string Log() const { return daemon_.Log(); }

  private:
    PrivateCupsDaemon daemon_;
};
