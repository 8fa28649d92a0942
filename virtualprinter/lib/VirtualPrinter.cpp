// The virtual printer: stream to commands, layout, style and the machine itself. Each command
// family has a file of its own beside this one (VirtualPrinterText.cpp …); what they all put on
// the paper goes through VirtualPrinterPaper.cpp.
#include "VirtualPrinter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CommandFields.h"

using namespace CommandFields;

VirtualPrinter::VirtualPrinter(int paperWidth, JobSink* sink, const PrinterConditions* conditions,
                               VirtualPrinter::Reply reply, GlyphFont* font)
    : paperWidth_(paperWidth),
      sink_(sink),
      conditions_(conditions),
      reply_(std::move(reply)),
      font_(font),
      parser_([this](const Command& command) { Handle(command); }),
      paper_(paperWidth, 0),
      line_(paperWidth) {
    page_.SetArea(paperWidth_, kDefaultPageHeight);
}

void VirtualPrinter::Feed(const uint8_t* bytes, size_t length) {
    parser_.Feed(bytes, length);
}

void VirtualPrinter::EndOfStream() {
    parser_.Finish();
    decoder_.Reset();
    if (labelOpen_) labelOpen_ = false;
    FinishJob(parser_.Offset(), "end of stream", false);
    parser_.StartStream();
}

void VirtualPrinter::EndJobAfterPause() {
    // A line not ended yet stays in the buffer, as on a printer, and begins the next job.
    if (Inked()) HandOverJob(parser_.Offset(), "nothing more received", true);
}

void VirtualPrinter::Handle(const Command& command) {
    if (command.id != CommandId::Text) decoder_.Reset();
    if (firstProblem_.empty() &&
        (command.id == CommandId::Unknown || command.id == CommandId::Oversize ||
         command.id == CommandId::CutShort)) {
        const LogEntry entry = EntryFor(command, "");
        firstProblem_ = "offset " + std::to_string(command.offset) + ": " + entry.bytes + " (" +
                        entry.name + ")";
    }
    if (command.spec != nullptr) {
        (this->*HandlerFor(command.id))(command);
    } else {
        Log(command, "");  // too large, or cut short by the end of the stream
    }
    Inked();
    if (paperY_ > kMaxJobRows) FinishJob(command.offset, "paper length limit reached", true);
    ReportProgress();
}

// ---- Layout and style ----------------------------------------------------------------------

void VirtualPrinter::OnAlign(const Command& command) {
    const uint8_t* b = command.bytes;
    alignment_ = std::clamp(DigitOrValue(b[2]), 0, 2);
    Log(command, std::to_string(alignment_));
}

void VirtualPrinter::OnLeftMargin(const Command& command) {
    const uint8_t* b = command.bytes;
    leftMargin_ = std::min(Word(b + 2), paperWidth_ - 1);
    if (line_.Empty()) line_.Clear(leftMargin_);
    Log(command, std::to_string(leftMargin_) + " dots");
}

void VirtualPrinter::OnAbsolutePosition(const Command& command) {
    const uint8_t* b = command.bytes;
    Log(command, std::to_string(Word(b + 2)) + " dots");
    if (pageMode_) {
        pageX_ = Word(b + 2);
    } else {
        line_.SetX(leftMargin_ + Word(b + 2));
        line_.MarkPositioned();
        SeparateText();
    }
}

void VirtualPrinter::OnRelativePosition(const Command& command) {
    const uint8_t* b = command.bytes;
    Log(command, std::to_string(SignedWord(b + 2)) + " dots");
    if (pageMode_) {
        pageX_ += SignedWord(b + 2);
    } else {
        line_.SetX(std::max(0, line_.X() + SignedWord(b + 2)));
        line_.MarkPositioned();
        SeparateText();
    }
}

void VirtualPrinter::OnLineHeight(const Command& command) {
    const uint8_t* b = command.bytes;
    lineHeight_ = b[2];
    Log(command, std::to_string(lineHeight_) + " dots");
}

void VirtualPrinter::OnDefaultLineHeight(const Command& command) {
    lineHeight_ = kDefaultLineSpacing;
    Log(command, std::to_string(lineHeight_) + " dots");
}

void VirtualPrinter::OnFeedLines(const Command& command) {
    const uint8_t* b = command.bytes;
    Log(command, std::to_string(b[2]) + " lines");
    PrintLine(false);
    Feed(b[2] * lineHeight_);
}

void VirtualPrinter::OnFeedDots(const Command& command) {
    const uint8_t* b = command.bytes;
    Log(command, std::to_string(b[2]) + " dots");
    PrintLine(false);
    Feed(b[2]);
}

void VirtualPrinter::OnTextScale(const Command& command) {
    const uint8_t* b = command.bytes;
    style_.widthMultiple = (b[2] >> 4 & 7) + 1;
    style_.heightMultiple = (b[2] & 7) + 1;
    Log(command,
        std::to_string(style_.widthMultiple) + " x " + std::to_string(style_.heightMultiple));
}

void VirtualPrinter::OnBold(const Command& command) {
    const uint8_t* b = command.bytes;
    style_.bold = b[2] & 1;
    Log(command, style_.bold ? "on" : "off");
}

void VirtualPrinter::OnUnderline(const Command& command) {
    const uint8_t* b = command.bytes;
    style_.underline = std::min(DigitOrValue(b[2]), 2);
    Log(command, std::to_string(style_.underline) + " dots");
}

void VirtualPrinter::OnRightSpacing(const Command& command) {
    const uint8_t* b = command.bytes;
    style_.asciiRightSpacing = b[2];
    Log(command, std::to_string(b[2]) + " dots");
}

void VirtualPrinter::OnKanjiSpacing(const Command& command) {
    const uint8_t* b = command.bytes;
    style_.kanjiLeftSpacing = b[2];
    style_.kanjiRightSpacing = b[3];
    Log(command, "left " + std::to_string(b[2]) + ", right " + std::to_string(b[3]));
}

void VirtualPrinter::OnPrintMode(const Command& command) {
    const uint8_t* b = command.bytes;
    if (command.id == CommandId::PrintMode) style_.fontB = b[2] & 0x01;
    style_.bold = b[2] & 0x08;
    style_.heightMultiple = b[2] & 0x10 ? 2 : 1;
    style_.widthMultiple = b[2] & 0x20 ? 2 : 1;
    style_.underline = b[2] & 0x80 ? 1 : 0;
    Log(command, "");
}

void VirtualPrinter::OnFontSelection(const Command& command) {
    style_.fontB = DigitOrValue(command.bytes[2]) & 1;
    Log(command, style_.fontB ? "font B, 9 x 17" : "font A, 12 x 24");
}

void VirtualPrinter::OnReverse(const Command& command) {
    style_.reverse = command.bytes[2] & 1;
    Log(command, style_.reverse ? "on" : "off");
}

void VirtualPrinter::OnUpsideDown(const Command& command) {
    style_.upsideDown = command.bytes[2] & 1;
    Log(command, style_.upsideDown ? "on" : "off");
}

void VirtualPrinter::OnRotation(const Command& command) {
    style_.rotated = DigitOrValue(command.bytes[2]) & 3;
    Log(command, style_.rotated ? "on" : "off");
}

std::string VirtualPrinter::ApplyTextMode() {
    decoder_.SetMode(!multiByte_               ? TextDecoder::Mode::SingleByte
                     : multiByteEncoding_ == 1 ? TextDecoder::Mode::Utf8
                                               : TextDecoder::Mode::Gbk);
    return !multiByte_               ? std::string(codeTable_->name) + " single-byte text"
           : multiByteEncoding_ == 1 ? "UTF-8 text"
                                     : "GBK text";
}

void VirtualPrinter::OnTextEncoding(const Command& command) {
    const uint8_t* b = command.bytes;
    if (command.id == CommandId::MultiByteEncoding)
        multiByteEncoding_ = b[2];
    else
        multiByte_ = command.id == CommandId::MultiByteOn;
    Log(command, ApplyTextMode());
}

// Selecting a code table means single-byte text from then on, as on printers without a
// double-byte mode; FS & returns to double-byte text.
void VirtualPrinter::OnCodeTable(const Command& command) {
    const CodeTable* table = FindCodeTable(command.bytes[2]);
    if (table == nullptr) {
        Log(command, "table " + std::to_string(command.bytes[2]) + " is not available, " +
                         codeTable_->name + " kept");
        return;
    }
    codeTable_ = table;
    decoder_.SetCodeTable(*table);
    multiByte_ = false;
    Log(command, ApplyTextMode());
}

// ---- The machine ---------------------------------------------------------------------------

void VirtualPrinter::ResetSettings() {
    style_ = Style();
    barcode_ = BarcodeSettings();
    symbols_ = SymbolSettings();
    alignment_ = 0;
    leftMargin_ = 0;
    lineHeight_ = kDefaultLineSpacing;
    multiByte_ = true;
    multiByteEncoding_ = 0;
    decoder_.SetMode(TextDecoder::Mode::Gbk);
    codeTable_ = FindCodeTable(0);
    decoder_.SetCodeTable(*codeTable_);
    pageMode_ = false;
    pageAreaX_ = 0;
    page_.SetDirection(0);
    page_.SetArea(paperWidth_, kDefaultPageHeight);
    line_.Clear(0);
}

void VirtualPrinter::OnReset(const Command& command) {
    Log(command, "");
    PrintLine(false);
    ResetSettings();
}

void VirtualPrinter::OnCut(const Command& command) {
    const uint8_t* b = command.bytes;
    Log(command, "");
    PrintLine(false);
    if (command.id == CommandId::CutWithMode && command.length == 4) Feed(b[3]);
    FinishJob(command.offset, "cut", true);
}

void VirtualPrinter::OnDrawer(const Command& command) {
    const uint8_t* b = command.bytes;
    Log(command, "pin " + std::to_string(b[2] & 1) + ", on " + std::to_string(b[3] * 2) +
                     " ms, off " + std::to_string(b[4] * 2) + " ms");
}

void VirtualPrinter::OnBeep(const Command& command) {
    const uint8_t* b = command.bytes;
    Log(command, std::to_string(b[2]) + " times, " + std::to_string(b[3] * 100) + " ms");
}

void VirtualPrinter::OnSelfTest(const Command& command) {
    Log(command, "");
    const std::string text = "Corvanta virtual printer, " + std::to_string(paperWidth_) + " dots";
    MonoCanvas block(paperWidth_, 24);
    DrawTextRun(&block, 0, 0, text, 24);
    PrintBlock(block);
    Feed(lineHeight_);
}

// ESC c m n: which paper sensors end or stop printing (m 3, 4), the panel buttons (m 5) and
// the paper type (m 0, 1). Nothing of it changes what this printer puts on paper.
void VirtualPrinter::OnPaperSensors(const Command& command) {
    const uint8_t* b = command.bytes;
    const int which = DigitOrValue(b[2]);
    const char* what = which == 3   ? "paper sensors that say paper end"
                       : which == 4 ? "paper sensors that stop printing"
                       : which == 5 ? "panel buttons"
                                    : "paper type";
    Log(command, std::string(what) + ", " + std::to_string(b[3]));
}

// GS | n: print density, 0 the lightest to 8 the darkest (4 standard). The virtual paper has
// one shade of black.
void VirtualPrinter::OnPrintDensity(const Command& command) {
    Log(command, std::to_string(command.bytes[2]));
}

void VirtualPrinter::OnPrintNvImage(const Command& command) {
    const uint8_t* b = command.bytes;
    Log(command, "image " + std::to_string(b[2]) + ": no stored images, nothing printed");
}

void VirtualPrinter::OnExtendedFunction(const Command& command) {
    const uint8_t* b = command.bytes;
    if (command.length >= 7 && b[2] == 0x4C)
        HandleGraphics(command, 5);
    else
        Log(command, "");
}
