#pragma once

#include <chrono>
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

    // Shows the sink the paper at once when it changed since last shown.
    void Show();
    // Shows the sink the paper when it grew and the last showing is long enough ago.
    void ReportProgress();

  private:
    struct HeldJob {
        int job;
        MonoCanvas paper;
        std::string text;
    };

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
    // What the job printed as text, and its line in progress.
    std::string jobText_;
    std::string lineText_;
};
