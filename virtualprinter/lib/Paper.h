#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "JobSink.h"
#include "MonoCanvas.h"

// The paper of the job in progress and what becomes of jobs: the canvas and the row printing
// has reached, whether it holds ink yet (the sink hears when it first does), the text it
// printed, showings of it while it grows, and the jobs held while the printer cannot print.
class Paper {
  public:
    // How often at most the sink hears of the paper of a job in progress.
    static constexpr std::chrono::milliseconds kProgressInterval{200};
    // What held jobs may take of memory in all unless SetHeldLimit says less: a printer that
    // cannot print for long must not take the machine down with what it is sent meanwhile.
    static constexpr uint64_t kMaxHeldBytes = uint64_t(64) << 20;

    Paper(int width, JobSink* sink);

    // The row the next print goes on.
    int Y() const { return y_; }
    // The canvas with room for `rows` more rows from Y() on, to draw them.
    MonoCanvas& Reserve(int rows);
    // Past `rows` rows drawn from Y() on.
    void Advance(int rows);
    // `block` at `x` from Y() on, and past it.
    void Print(const MonoCanvas& block, int x);
    // Blank paper.
    void Feed(int dots);
    // Whether the job's paper holds a dot; checks only the rows printed since last asked.
    bool Inked();

    // The printed text: a character of the line in progress; the line's end (an empty line
    // too when `evenEmpty`); a gap between words set apart by a move along the line; a whole
    // line of its own (label text, a code's data), after the line in progress.
    void AddCharacter(char32_t code);
    void EndTextLine(bool evenEmpty);
    void SeparateText();
    void AddTextLine(const std::string& text);

    // The job goes to the sink as it is, or waits until the printer can print again.
    void Finish();
    void Hold();
    // Blank paper and no text for the next job.
    void NextJob();
    bool HasHeldJobs() const { return !held_.empty(); }
    void ReleaseHeldJobs();
    void DropHeldJobs(const std::string& reason);

    // Held jobs keep their paper packed eight dots a byte; what they take in all (pictures,
    // text and their records) stays within the limit.
    void SetHeldLimit(uint64_t bytes) { heldLimit_ = bytes; }
    uint64_t HeldLimit() const { return heldLimit_; }
    uint64_t HeldBytes() const { return heldBytes_; }
    // Whether the job in progress fits beside the held jobs. Once one did not, none does until
    // ReleaseHeldJobs (called whenever the printer can print) or DropHeldJobs: the held jobs
    // that print are the first ones sent, with none missing between them.
    bool RoomToHold();
    // The job in progress cannot be held: its paper is let go, never to print, for `reason`.
    void DropUnheld(const std::string& reason);

    // Shows the sink the paper at once when it changed since last shown.
    void Show();
    // Shows the sink the paper when it grew and the last showing is long enough ago.
    void ReportProgress();

  private:
    struct HeldJob {
        int job;
        int rows;
        std::vector<uint8_t> packedPaper;  // MonoCanvas::PackedRows
        std::string text;
    };
    // What the job in progress would take held.
    uint64_t HeldSizeNow() const;
    void ForgetHeldJobs();

    int width_;
    JobSink* sink_;
    MonoCanvas canvas_;
    int y_ = 0;
    bool used_ = false;  // something went on the paper: Inked() looks
    bool inked_ = false;
    int inkCheckedRows_ = 0;
    int shownRows_ = 0;
    std::chrono::steady_clock::time_point shownAt_{};
    std::vector<HeldJob> held_;
    uint64_t heldLimit_ = kMaxHeldBytes;
    uint64_t heldBytes_ = 0;
    bool refusingToHold_ = false;
    int droppedJobs_ = 0;  // since the printer could last print
    // What the job printed as text, and its line in progress.
    std::string jobText_;
    std::string lineText_;
};
