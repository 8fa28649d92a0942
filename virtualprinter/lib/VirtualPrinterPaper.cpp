// The virtual printer's paper: the log, lines and blocks put on the paper, feeds, and the end
// of a job. Everything that prints comes through here; it calls no command family.
#include <algorithm>
#include <cstdio>

#include "CommandFields.h"
#include "VirtualPrinter.h"

using namespace CommandFields;

namespace {

// A limit for a log line: "64 MiB", or "100 KiB" below a MiB.
std::string SizeText(uint64_t bytes) {
    if (bytes >= uint64_t(1) << 20) return std::to_string((bytes + (1 << 20) - 1) >> 20) + " MiB";
    return std::to_string((bytes + 1023) >> 10) + " KiB";
}

}  // namespace

// The command's log line: its offset, first bytes, name and meaning. A command cut short by the
// end of its stream is named after what its first bytes begin.
LogEntry VirtualPrinter::EntryFor(const Command& command, const std::string& outcome,
                                  bool withData) {
    LogEntry entry;
    entry.offset = command.offset;
    entry.query = AsksThePrinter(command.id);
    entry.bytes = Hex(command.bytes, command.length);
    while (!entry.bytes.empty() && entry.bytes.back() == ' ') entry.bytes.pop_back();
    if (command.id == CommandId::CutShort) {
        entry.name = std::string(MeasureCommand(command.bytes, command.length).spec->name) + ", " +
                     CommandName(command.id);
    } else {
        entry.name = command.spec != nullptr ? command.spec->name : CommandName(command.id);
    }
    if (command.spec != nullptr) {
        const CommandView view{command.bytes, command.length, command.length, &meaningContext_,
                               withData};
        entry.detail = DescribeParameters(*command.spec, view);
    }
    if (!outcome.empty()) entry.detail += (entry.detail.empty() ? "" : "; ") + outcome;
    return entry;
}

void VirtualPrinter::Log(const Command& command, const std::string& outcome) {
    sink_->Log(EntryFor(command, outcome));
}

void VirtualPrinter::LogWithData(const Command& command, const std::string& outcome,
                                 const std::string& data) {
    LogEntry entry = EntryFor(command, outcome, false);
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

void VirtualPrinter::NoteSymbolText(const std::string& text) {
    paper_.AddTextLine("[" + text + "]");
}

void VirtualPrinter::PrintLine(bool feedEmptyLine) {
    paper_.EndTextLine(feedEmptyLine || !line_.Empty());
    if (line_.Empty()) {
        if (feedEmptyLine) paper_.Feed(text_.lineHeight);
        line_.Clear(text_.leftMargin);
        return;
    }
    const int width = line_.ContentRight() - line_.ContentLeft();
    const int shift = line_.Positioned() ? 0
                                         : text_.AlignedX(line_.ContentLeft(), width, paperWidth_) -
                                               line_.ContentLeft();
    const int height = line_.ContentHeight();
    const int advance = std::max(height, text_.lineHeight);
    MonoCanvas& paper = paper_.Reserve(advance);
    if (text_.upsideDown) {
        // The whole line turned: what was at the left ends at the right, letters head down.
        MonoCanvas line(paperWidth_, height);
        line.Draw(line_.Content(), shift, 0);
        paper.Draw(line.RotatedHalfTurn(), 0, paper_.Y());
    } else {
        paper.Draw(line_.Content(), shift, paper_.Y());
        JoinLineBelow(&paper, shift, height);
    }
    paper_.Advance(advance);
    line_.Clear(text_.leftMargin);
}

// Box-drawing and block characters reach the bottom of their line; through the line spacing
// below it their last row goes on, so frames and bars meet the next line's.
void VirtualPrinter::JoinLineBelow(MonoCanvas* paper, int shift, int height) {
    const int bottom = paper_.Y() + height - 1;
    for (const LineBuffer::Span& span : line_.JoiningSpans()) {
        for (int x = span.left + shift; x < span.left + shift + span.width; ++x) {
            if (!paper->Dot(x, bottom)) continue;
            paper->FillRect(x, bottom + 1, x, paper_.Y() + text_.lineHeight - 1, true);
        }
    }
}

void VirtualPrinter::PrintBlock(const MonoCanvas& block) {
    if (!line_.Empty()) PrintLine(false);
    paper_.Print(block, text_.AlignedX(text_.leftMargin, block.Width(), paperWidth_));
}

void VirtualPrinter::FinishJob(uint64_t offset, const std::string& reason, bool noted) {
    if (!line_.Empty()) PrintLine(false);
    paper_.EndTextLine(false);
    HandOverJob(offset, reason, noted);
}

void VirtualPrinter::HandOverJob(uint64_t offset, const std::string& reason, bool noted) {
    if (!paper_.Inked()) {
        sink_->NothingPrinted();
    } else {
        if (noted) Note(offset, "job ends: " + reason);
        // Jobs are held only while the printer is stopped: once it is not, they print first.
        ReleaseHeldJobs();
        const std::string stoppedBy = StoppedBy();
        if (stoppedBy.empty()) {
            paper_.Finish();
        } else if (paper_.RoomToHold()) {
            Note(offset, "held: " + stoppedBy + "; prints when it clears");
            paper_.Hold();
        } else {
            const std::string reason = "the jobs held while " + stoppedBy + " fill the " +
                                       SizeText(paper_.HeldLimit()) + " of memory kept for them";
            Note(offset, "dropped, never prints: " + reason);
            paper_.DropUnheld(reason);
        }
    }
    paper_.NextJob();
}

std::string VirtualPrinter::StoppedBy() const {
    if (conditions_->paperOut) return "paper out";
    if (conditions_->coverOpen) return "cover open";
    if (conditions_->offline) return "off line";
    return "";
}

void VirtualPrinter::ReleaseHeldJobs() {
    // With none held this only lets the next stop hold jobs again.
    if (StoppedBy().empty()) paper_.ReleaseHeldJobs();
}

void VirtualPrinter::DropHeldJobs() {
    paper_.DropHeldJobs("the printer closed with " + StoppedBy() + " never cleared");
}

void VirtualPrinter::ShowPaper() {
    paper_.Show();
}

void VirtualPrinter::PlaceObject(const MonoCanvas& object, int rowAtY) {
    if (!page_.On()) {
        PrintBlock(object);
        return;
    }
    page_.Draw(object, 0, -rowAtY);
}

int VirtualPrinter::RoomAcross() {
    if (page_.On()) return std::max(0, page_.Surface().Drawing().Width() - page_.X());
    return paperWidth_ - text_.leftMargin;
}
