// The virtual printer's paper: the log, lines and blocks put on the paper, feeds, and the end
// of a job. Everything that prints comes through here; it calls no command family.
#include <algorithm>
#include <cstdio>

#include "CommandFields.h"
#include "VirtualPrinter.h"

using namespace CommandFields;

// The command's log line: its offset, first bytes and name. A command cut short by the end of
// its stream is named after what its first bytes begin.
LogEntry VirtualPrinter::EntryFor(const Command& command, const std::string& detail) {
    LogEntry entry;
    entry.offset = command.offset;
    entry.bytes = Hex(command.bytes, command.length);
    while (!entry.bytes.empty() && entry.bytes.back() == ' ') entry.bytes.pop_back();
    if (command.id == CommandId::CutShort) {
        entry.name = std::string(MeasureCommand(command.bytes, command.length).spec->name) + ", " +
                     CommandName(command.id);
    } else {
        entry.name = command.spec != nullptr ? command.spec->name : CommandName(command.id);
    }
    entry.detail = detail;
    return entry;
}

void VirtualPrinter::Log(const Command& command, const std::string& detail) {
    sink_->Log(EntryFor(command, detail));
}

void VirtualPrinter::LogWithData(const Command& command, const std::string& detail,
                                 const std::string& data) {
    LogEntry entry = EntryFor(command, detail);
    entry.hasData = true;
    entry.data = data;
    sink_->Log(entry);
}

void VirtualPrinter::Note(const Command& command, const std::string& text) {
    Note(command.offset, text);
}

void VirtualPrinter::Note(uint64_t offset, const std::string& text) {
    LogEntry entry;
    entry.offset = offset;
    entry.detail = text;
    entry.note = true;
    sink_->Log(entry);
}

int VirtualPrinter::AlignedX(int left, int width) const {
    switch (alignment_) {
        case 1:
            return leftMargin_ + std::max(0, paperWidth_ - leftMargin_ - width) / 2;
        case 2:
            return std::max(0, paperWidth_ - width);
        default:
            return left;
    }
}

void VirtualPrinter::EndTextLine(bool evenEmpty) {
    if (lineText_.empty() && !evenEmpty) return;
    jobText_ += lineText_;
    jobText_ += '\n';
    lineText_.clear();
}

void VirtualPrinter::SeparateText() {
    if (!lineText_.empty() && lineText_.back() != ' ') lineText_ += ' ';
}

void VirtualPrinter::NoteSymbolText(const std::string& text) {
    EndTextLine(false);
    jobText_ += "[" + text + "]\n";
}

void VirtualPrinter::PrintLine(bool feedEmptyLine) {
    EndTextLine(feedEmptyLine || !line_.Empty());
    if (line_.Empty()) {
        if (feedEmptyLine) Feed(lineHeight_);
        line_.Clear(leftMargin_);
        return;
    }
    const int width = line_.ContentRight() - line_.ContentLeft();
    const int shift =
        line_.Positioned() ? 0 : AlignedX(line_.ContentLeft(), width) - line_.ContentLeft();
    const int height = line_.ContentHeight();
    paper_.GrowTo(paperY_ + std::max(height, lineHeight_));
    if (style_.upsideDown) {
        // The whole line turned: what was at the left ends at the right, letters head down.
        MonoCanvas line(paperWidth_, height);
        line.Draw(line_.Content(), shift, 0);
        paper_.Draw(line.RotatedHalfTurn(), 0, paperY_);
    } else {
        paper_.Draw(line_.Content(), shift, paperY_);
        JoinLineBelow(shift, height);
    }
    paperY_ += std::max(height, lineHeight_);
    jobUsed_ = true;
    line_.Clear(leftMargin_);
}

// Box-drawing and block characters reach the bottom of their line; through the line spacing
// below it their last row goes on, so frames and bars meet the next line's.
void VirtualPrinter::JoinLineBelow(int shift, int height) {
    const int bottom = paperY_ + height - 1;
    for (const LineBuffer::Span& span : line_.JoiningSpans()) {
        for (int x = span.left + shift; x < span.left + shift + span.width; ++x) {
            if (!paper_.Dot(x, bottom)) continue;
            paper_.FillRect(x, bottom + 1, x, paperY_ + lineHeight_ - 1, true);
        }
    }
}

void VirtualPrinter::PrintBlock(const MonoCanvas& block) {
    if (!line_.Empty()) PrintLine(false);
    paper_.GrowTo(paperY_ + block.Height());
    paper_.Draw(block, AlignedX(leftMargin_, block.Width()), paperY_);
    paperY_ += block.Height();
    jobUsed_ = true;
}

void VirtualPrinter::Feed(int dots) {
    paperY_ += std::max(0, dots);
    paper_.GrowTo(paperY_);
}

bool VirtualPrinter::Inked() {
    if (!inked_ && jobUsed_ && paperY_ > inkCheckedRows_) {
        inked_ = paper_.AnyDotIn(inkCheckedRows_, paperY_ - inkCheckedRows_);
        inkCheckedRows_ = paperY_;
        if (inked_) sink_->JobStarted();
    }
    return inked_;
}

void VirtualPrinter::FinishJob(uint64_t offset, const std::string& reason, bool noted) {
    if (!line_.Empty()) PrintLine(false);
    EndTextLine(false);
    HandOverJob(offset, reason, noted);
}

void VirtualPrinter::HandOverJob(uint64_t offset, const std::string& reason, bool noted) {
    if (!Inked()) {
        sink_->NothingPrinted();
    } else {
        if (noted) Note(offset, "job ends: " + reason);
        paper_.GrowTo(paperY_);
        ReleaseHeldJobs();
        const std::string stoppedBy = StoppedBy();
        if (!stoppedBy.empty() || !held_.empty()) {
            Note(offset, "held: " + (stoppedBy.empty() ? "behind a held job" : stoppedBy) +
                             "; prints when it clears");
            held_.push_back({sink_->JobHeld(), paper_, jobText_});
        } else {
            sink_->JobFinished(paper_, jobText_);
        }
    }
    jobText_.clear();
    paper_ = MonoCanvas(paperWidth_, 0);
    paperY_ = 0;
    jobUsed_ = false;
    inked_ = false;
    inkCheckedRows_ = 0;
    // A window showing the job in progress sees it gone.
    if (shownRows_ != 0) ShowPaper();
}

std::string VirtualPrinter::StoppedBy() const {
    if (conditions_->paperOut) return "paper out";
    if (conditions_->coverOpen) return "cover open";
    if (conditions_->offline) return "off line";
    return "";
}

void VirtualPrinter::ReleaseHeldJobs() {
    if (held_.empty() || !StoppedBy().empty()) return;
    for (const HeldJob& held : held_) sink_->HeldJobPrinted(held.job, held.paper, held.text);
    held_.clear();
}

void VirtualPrinter::DropHeldJobs() {
    const std::string reason = "the printer closed with " + StoppedBy() + " never cleared";
    for (const HeldJob& held : held_) sink_->HeldJobDropped(held.job, reason);
    held_.clear();
}

void VirtualPrinter::ShowPaper() {
    if (paper_.Height() == shownRows_) return;
    shownAt_ = std::chrono::steady_clock::now();
    shownRows_ = paper_.Height();
    sink_->PaperGrew(paper_);
}

void VirtualPrinter::ReportProgress() {
    if (std::chrono::steady_clock::now() - shownAt_ >= kProgressInterval) ShowPaper();
}

void VirtualPrinter::PlaceObject(const MonoCanvas& object, int rowAtY) {
    if (!pageMode_) {
        PrintBlock(object);
        return;
    }
    page_.Drawing().Draw(object, pageX_, pageY_ - rowAtY);
}
