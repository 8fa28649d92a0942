/*
 * Builds the picture and text of one print job and hands finished, held or dropped jobs to the
 * sink. Drawing first makes room with Reserve, which leaves y_ alone, and then calls Advance to
 * move past the rows; Print does both. Finish, Hold and DropUnheld leave the job's canvas and text
 * in place, so NextJob has to follow before anything of the next job is printed. Held jobs wait in
 * held_, in the order they came, until all are released or dropped together.
 */
#include "Paper.h"

#include <algorithm>

#include "CommandFields.h"
#include "RasterDecoding.h"

Paper::Paper(int width, JobSink* sink) : width_(width), sink_(sink), canvas_(width, 0) {}

MonoCanvas& Paper::Reserve(int rows) {
    canvas_.GrowTo(y_ + rows);
    return canvas_;
}

void Paper::Advance(int rows) {
    y_ += rows;
    used_ = true;
}

void Paper::Print(const MonoCanvas& block, int x) {
    Reserve(block.Height()).Draw(block, x, y_);
    Advance(block.Height());
}

// Leaves used_ alone, so a job that has only been fed is neither searched for ink nor reported as
// started.
void Paper::Feed(int dots) {
    y_ += std::max(0, dots);
    canvas_.GrowTo(y_);
}

bool Paper::Inked() {
    if (!inked_ && used_ && y_ > inkCheckedRows_) {
        inked_ = canvas_.AnyDotIn(inkCheckedRows_, y_ - inkCheckedRows_);
        inkCheckedRows_ = y_;
        if (inked_) sink_->JobStarted();
    }
    return inked_;
}

void Paper::AddCharacter(char32_t code) {
    CommandFields::AppendUtf8(&lineText_, code);
}

void Paper::EndTextLine(bool evenEmpty) {
    if (lineText_.empty() && !evenEmpty) return;
    jobText_ += lineText_;
    jobText_ += '\n';
    lineText_.clear();
}

void Paper::SeparateText() {
    if (!lineText_.empty() && lineText_.back() != ' ') lineText_ += ' ';
}

void Paper::AddTextLine(const std::string& text) {
    EndTextLine(false);
    jobText_ += text + "\n";
}

void Paper::Finish() {
    canvas_.GrowTo(y_);
    sink_->JobFinished(canvas_, jobText_);
}

// Rows count as Hold packs them: 576 dots take 72 bytes, 577 take 73. Hold grows the canvas to y_
// first, hence the larger of the two heights.
uint64_t Paper::HeldSizeNow() const {
    const uint64_t bytesPerRow = (uint64_t(width_) + 7) / 8;
    return bytesPerRow * uint64_t(std::max(y_, canvas_.Height())) + jobText_.size() +
           sizeof(HeldJob);
}

bool Paper::RoomToHold() {
    if (!refusingToHold_ && heldBytes_ + HeldSizeNow() > heldLimit_) refusingToHold_ = true;
    return !refusingToHold_;
}

void Paper::Hold() {
    canvas_.GrowTo(y_);
    heldBytes_ += HeldSizeNow();
    held_.push_back({sink_->JobHeld(), canvas_.Height(), canvas_.PackedRows(), jobText_});
}

void Paper::DropUnheld(const std::string& reason) {
    sink_->JobDropped(reason, droppedJobs_++ == 0);
}

void Paper::NextJob() {
    // lineText_ is kept: a line not ended yet belongs to the next job.
    jobText_.clear();
    canvas_ = MonoCanvas(width_, 0);
    y_ = 0;
    used_ = false;
    inked_ = false;
    inkCheckedRows_ = 0;
    // A window showing the job in progress sees it gone.
    if (shownRows_ != 0) Show();
}

void Paper::ReleaseHeldJobs() {
    const size_t bytesPerRow = (size_t(width_) + 7) / 8;
    for (const HeldJob& held : held_) {
        // Passing width_ cuts off the padding bits of each row's last byte.
        const MonoCanvas paper = RasterDecoding::PackedRows(held.packedPaper.data(), bytesPerRow,
                                                            size_t(held.rows), size_t(width_));
        sink_->HeldJobPrinted(held.job, paper, held.text);
    }
    ForgetHeldJobs();
}

void Paper::DropHeldJobs(const std::string& reason) {
    for (const HeldJob& held : held_) sink_->HeldJobDropped(held.job, reason);
    ForgetHeldJobs();
}

void Paper::ForgetHeldJobs() {
    held_.clear();
    heldBytes_ = 0;
    refusingToHold_ = false;
    droppedJobs_ = 0;
}

void Paper::Show() {
    if (canvas_.Height() == shownRows_) return;
    shownAt_ = std::chrono::steady_clock::now();
    shownRows_ = canvas_.Height();
    sink_->PaperGrew(canvas_);
}

void Paper::ReportProgress() {
    if (std::chrono::steady_clock::now() - shownAt_ >= kProgressInterval) Show();
}
