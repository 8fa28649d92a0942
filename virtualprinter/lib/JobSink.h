#pragma once

#include <cstdint>
#include <string>

#include "LogEntry.h"
#include "MonoCanvas.h"

// Where a virtual printer's work goes: the decoded-command log as it is decoded, and each
// finished job's paper with the text printed on it. Called on the printer's thread. An interface
// only: each sink says what it does with every call.
class JobSink {
  public:
    virtual ~JobSink() = default;
    // One decoded command (or note) of the current job. Commands come before the job's first
    // ink (settings, queries), and may belong to no job at all (see NothingPrinted).
    virtual void Log(const LogEntry& entry) = 0;
    // The first dot of ink went on the paper: what was logged since the last job ended, and
    // what follows until it ends, is a job.
    virtual void JobStarted() = 0;
    // The job ended (a cut, the end of the stream, a pause, or the paper length limit). `text` is
    // what it printed in UTF-8, one printed line a line, codes as their data in brackets
    // ("[QR …]").
    virtual void JobFinished(const MonoCanvas& paper, const std::string& text) = 0;
    // A cut or the end of the stream came with no ink since the last job: what was logged since
    // then belongs to no job.
    virtual void NothingPrinted() = 0;
    // The job ended while the printer could not print (paper out, cover open, off line): its log
    // is complete, its paper waits. Returns what names it in the two calls that may follow.
    virtual int JobHeld() = 0;
    // A held job printed once the printer could again, or was dropped because it never could.
    virtual void HeldJobPrinted(int job, const MonoCanvas& paper, const std::string& text) = 0;
    virtual void HeldJobDropped(int job, const std::string& reason) = 0;
    // The job ended while the printer could not print, and the jobs held already left no room
    // to hold it: its log is complete (its last note says why), its paper is let go and never
    // prints, for `reason` ("the jobs held while paper out fill …"). `first` when it is the
    // first job dropped since the printer could last print.
    virtual void JobDropped(const std::string& reason, bool first) = 0;
    // The paper of the job in progress, now and then while it grows, for a live view.
    virtual void PaperGrew(const MonoCanvas& paper) = 0;
    // Why the job a print-result query asks about (the one in progress, or else the last one
    // finished) cannot be or was not saved; empty when nothing went wrong.
    virtual std::string SaveProblem() const = 0;
};
