#pragma once

#include <string>

#include "JobSink.h"

// A sink that keeps nothing, for runs that measure or stress the printer itself: every job is
// rendered and dropped, held jobs are all named 0, and no job ever fails to be saved.
class DiscardedJobs : public JobSink {
  public:
    void Log(const LogEntry&) override {}
    void JobStarted() override {}
    void JobFinished(const MonoCanvas&, const std::string&) override {}
    void NothingPrinted() override {}
    int JobHeld() override { return 0; }
    void HeldJobPrinted(int, const MonoCanvas&, const std::string&) override {}
    void HeldJobDropped(int, const std::string&) override {}
    void JobDropped(const std::string&, bool) override {}
    void PaperGrew(const MonoCanvas&) override {}
    std::string SaveProblem() const override { return ""; }
};
