// The virtual printer: stream to commands, layout, style and the machine itself. Each command
// family has a file of its own beside this one (VirtualPrinterText.cpp …); what they all put on
// the paper goes through VirtualPrinterPaper.cpp.
#include "VirtualPrinter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CommandFields.h"

using namespace CommandFields;

// The parser's callback holds this object's address, so it is valid only while the printer stays
// where it was constructed.
VirtualPrinter::VirtualPrinter(int paperWidth, JobSink* sink, const PrinterConditions* conditions,
                               VirtualPrinter::Reply reply, GlyphFont* font)
    : paperWidth_(paperWidth),
      sink_(sink),
      conditions_(conditions),
      reply_(std::move(reply)),
      font_(font),
      parser_([this](const Command& command) { Handle(command); }),
      paper_(paperWidth, sink),
      line_(paperWidth),
      page_(paperWidth) {}

void VirtualPrinter::Feed(const uint8_t* bytes, size_t length) {
    parser_.Feed(bytes, length);
}

// The parser finishes first, so that a command cut short by the end still counts towards this job.
// StartStream comes last, after the offset has been passed on with the job.
void VirtualPrinter::EndOfStream() {
    parser_.Finish();
    decoder_.Reset();
    FinishJob(parser_.Offset(), "end of stream", false);
    parser_.StartStream();
}

void VirtualPrinter::EndJobAfterPause() {
    // A line not ended yet stays in the buffer, as on a printer, and begins the next job.
    if (paper_.Inked()) HandOverJob(parser_.Offset(), "nothing more received", true);
}

void VirtualPrinter::Handle(const Command& command) {
    // A character begun before a command must not be completed by bytes that come after it.
    if (command.id != CommandId::Text) decoder_.Reset();
    // Just the first problem is kept; later ones leave the text as it is while it is not empty.
    if (firstProblem_.empty() &&
        (command.id == CommandId::Unknown || command.id == CommandId::Oversize ||
         command.id == CommandId::CutShort)) {
        const LogEntry entry = EntryFor(command, "");
        firstProblem_ = "offset " + std::to_string(command.offset) + ": " + entry.bytes + " (" +
                        entry.name + ")";
    }
    if (command.spec != nullptr) {
        (this->*HandlerFor(command.id))(command);
        // Follows the command only after its handler ran, so during the handler the context still
        // reflects the commands before it.
        meaningContext_.Follow(command.id, command.bytes, command.length);
    } else {
        Log(command, "");  // too large, or cut short by the end of the stream
    }
    // Called for its side effect: it tells the sink that the job has started once the first dot is
    // on the paper.
    paper_.Inked();
    // Checked after a whole command, so a job can pass the limit by what one command prints before
    // it is ended.
    if (paper_.Y() > kMaxJobRows) FinishJob(command.offset, "paper length limit reached", true);
    paper_.ReportProgress();
}

// ---- Layout and style ----------------------------------------------------------------------

void VirtualPrinter::OnAlign(const Command& command) {
    const uint8_t* b = command.bytes;
    text_.alignment = std::clamp(DigitOrValue(b[2]), 0, 2);
    Log(command, "");
}

void VirtualPrinter::OnLeftMargin(const Command& command) {
    const uint8_t* b = command.bytes;
    // The margin stays on the paper: at 576 dots wide, 600 becomes 575. A line that already holds
    // something keeps its start, and the new margin applies from a later line.
    text_.leftMargin = std::min(Word(b + 2), paperWidth_ - 1);
    if (line_.Empty()) line_.Clear(text_.leftMargin);
    Log(command, "");
}

void VirtualPrinter::OnAbsolutePosition(const Command& command) {
    const uint8_t* b = command.bytes;
    Log(command, "");
    if (page_.On()) {
        page_.SetX(Word(b + 2));
    } else {
        // Counted from the left margin: margin 20 and position 100 give 120. SeparateText then
        // keeps the words on both sides of the gap apart in the job's text.
        line_.SetX(text_.leftMargin + Word(b + 2));
        line_.MarkPositioned();
        paper_.SeparateText();
    }
}

void VirtualPrinter::OnRelativePosition(const Command& command) {
    const uint8_t* b = command.bytes;
    Log(command, "");
    if (page_.On()) {
        page_.MoveX(SignedWord(b + 2));
    } else {
        // A move to the left may pass the margin but stops at the paper's edge: from 30, a move of
        // -50 ends at 0. Page mode has no such stop here.
        line_.SetX(std::max(0, line_.X() + SignedWord(b + 2)));
        line_.MarkPositioned();
        paper_.SeparateText();
    }
}

void VirtualPrinter::OnLineHeight(const Command& command) {
    const uint8_t* b = command.bytes;
    text_.lineHeight = b[2];
    Log(command, "");
}

void VirtualPrinter::OnDefaultLineHeight(const Command& command) {
    text_.lineHeight = kDefaultLineSpacing;
    Log(command, std::to_string(text_.lineHeight) + " dots");
}

void VirtualPrinter::OnFeedLines(const Command& command) {
    const uint8_t* b = command.bytes;
    Log(command, "");
    PrintLine(false);
    // Comes on top of whatever PrintLine advances: 3 lines at the default height of 34 feed 102
    // dots.
    paper_.Feed(b[2] * text_.lineHeight);
}

void VirtualPrinter::OnFeedDots(const Command& command) {
    const uint8_t* b = command.bytes;
    Log(command, "");
    PrintLine(false);
    paper_.Feed(b[2]);
}

void VirtualPrinter::OnTextScale(const Command& command) {
    const uint8_t* b = command.bytes;
    // Bits 4 to 6 hold the width and bits 0 to 2 the height, each one less than the multiple, so
    // both range from 1 to 8. For example, 0x21 gives three times the width and twice the height.
    text_.widthMultiple = (b[2] >> 4 & 7) + 1;
    text_.heightMultiple = (b[2] & 7) + 1;
    Log(command, "");
}

void VirtualPrinter::OnBold(const Command& command) {
    const uint8_t* b = command.bytes;
    // The lowest bit alone decides, so 1 and the digit '1' (0x31) switch bold on, while 0, '0'
    // (0x30) and 2 switch it off.
    text_.bold = b[2] & 1;
    Log(command, "");
}

void VirtualPrinter::OnUnderline(const Command& command) {
    const uint8_t* b = command.bytes;
    text_.underline = std::min(DigitOrValue(b[2]), 2);
    Log(command, "");
}

void VirtualPrinter::OnRightSpacing(const Command& command) {
    const uint8_t* b = command.bytes;
    text_.asciiRightSpacing = b[2];
    Log(command, "");
}

void VirtualPrinter::OnKanjiSpacing(const Command& command) {
    const uint8_t* b = command.bytes;
    text_.kanjiLeftSpacing = b[2];
    text_.kanjiRightSpacing = b[3];
    Log(command, "");
}

void VirtualPrinter::OnPrintMode(const Command& command) {
    const uint8_t* b = command.bytes;
    // One handler serves both print mode commands; the flag lets only PrintMode change the font.
    text_.SetPrintMode(b[2], command.id == CommandId::PrintMode);
    Log(command, "");
}

void VirtualPrinter::OnFontSelection(const Command& command) {
    text_.fontB = DigitOrValue(command.bytes[2]) & 1;
    Log(command, "");
}

void VirtualPrinter::OnReverse(const Command& command) {
    text_.reverse = command.bytes[2] & 1;
    Log(command, "");
}

void VirtualPrinter::OnUpsideDown(const Command& command) {
    text_.upsideDown = command.bytes[2] & 1;
    Log(command, "");
}

void VirtualPrinter::OnRotation(const Command& command) {
    // Any value other than 0 in the low two bits turns the characters, so 1, 2 and 3 all have the
    // same effect.
    text_.rotated = DigitOrValue(command.bytes[2]) & 3;
    Log(command, "");
}

// Has to run after each change to text_.mode, since the decoder is told its mode separately; the
// name returned goes into the log.
std::string VirtualPrinter::ApplyTextMode() {
    decoder_.SetMode(text_.mode.DecoderMode());
    return text_.mode.Name();
}

void VirtualPrinter::OnTextEncoding(const Command& command) {
    text_.mode.Apply(command.id, command.bytes, command.length);
    Log(command, "now " + ApplyTextMode());
}

void VirtualPrinter::OnCodeTable(const Command& command) {
    // When the table is not accepted, the decoder is left untouched and the log names the table
    // still in use.
    if (!text_.mode.Apply(command.id, command.bytes, command.length)) {
        Log(command, text_.mode.codeTable->name + std::string(" kept"));
        return;
    }
    decoder_.SetCodeTable(*text_.mode.codeTable);
    Log(command, "now " + ApplyTextMode());
}

// ---- The machine ---------------------------------------------------------------------------

void VirtualPrinter::SetReply(Reply reply) {
    reply_ = std::move(reply);
    // The selection made under the previous reply is not carried over to the new one.
    automaticStatus_.Select(0);
}

// text_ is replaced first because the decoder takes its mode and code table from it. Clearing the
// line discards what it holds, so a caller that wants it on paper prints it beforehand. The paper
// and the job in progress are not touched.
void VirtualPrinter::ResetSettings() {
    text_ = TextStyle();
    codes_ = CodeSettings();
    decoder_.SetMode(text_.mode.DecoderMode());
    decoder_.SetCodeTable(*text_.mode.codeTable);
    page_.Reset(paperWidth_);
    line_.Clear(0);
}

void VirtualPrinter::OnReset(const Command& command) {
    Log(command, "");
    // The line waiting is printed with the settings it was sent under, before they go back to
    // their defaults.
    PrintLine(false);
    ResetSettings();
}

void VirtualPrinter::OnCut(const Command& command) {
    const uint8_t* b = command.bytes;
    Log(command, "");
    PrintLine(false);
    // Only the four-byte form carries a feed in b[3]. Feeding before FinishJob makes the blank
    // rows part of the job being cut off, not of the next one.
    if (command.id == CommandId::CutWithMode && command.length == 4) paper_.Feed(b[3]);
    FinishJob(command.offset, "cut", true);
}

void VirtualPrinter::OnSelfTest(const Command& command) {
    Log(command, "");
    const std::string text = "Corvanta virtual printer, " + std::to_string(paperWidth_) + " dots";
    MonoCanvas block(paperWidth_, 24);
    DrawTextRun(&block, 0, 0, text, 24);
    PrintBlock(block);
    paper_.Feed(text_.lineHeight);
}

void VirtualPrinter::OnPrintNvImage(const Command& command) {
    Log(command, "no stored images, nothing printed");
}

void VirtualPrinter::OnExtendedFunction(const Command& command) {
    const uint8_t* b = command.bytes;
    // The minimum of 7 guarantees two bytes from index 5 on, where HandleGraphics starts. Other
    // functions, and shorter commands, are logged without effect.
    if (command.length >= 7 && b[2] == 0x4C)
        HandleGraphics(command, 5);
    else
        Log(command, "");
}
