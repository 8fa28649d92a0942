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
    FinishJob(nullptr, "end of stream");
}

void VirtualPrinter::Handle(const Command& command) {
    if (command.id != CommandId::Text) decoder_.Reset();
    const bool handled = HandleText(command) || HandleLayout(command) || HandleStyle(command) ||
                         HandleCodes(command) || HandleImages(command) || HandlePageMode(command) ||
                         HandleLabel(command) || HandleQueries(command) || HandleMachine(command);
    if (!handled) Log(command, "");
    if (paperY_ > kMaxJobRows) FinishJob(&command, "paper length limit reached");
    ReportProgress();
}

// ---- Layout and style ----------------------------------------------------------------------

bool VirtualPrinter::HandleLayout(const Command& command) {
    const uint8_t* b = command.bytes;
    switch (command.id) {
        case CommandId::Align:
            alignment_ = std::clamp(DigitOrValue(b[2]), 0, 2);
            Log(command, std::to_string(alignment_));
            return true;
        case CommandId::LeftMargin:
            leftMargin_ = std::min(Word(b + 2), paperWidth_ - 1);
            if (line_.Empty()) line_.Clear(leftMargin_);
            Log(command, std::to_string(leftMargin_) + " dots");
            return true;
        case CommandId::AbsolutePosition:
            Log(command, std::to_string(Word(b + 2)) + " dots");
            if (pageMode_) {
                pageX_ = Word(b + 2);
            } else {
                line_.SetX(leftMargin_ + Word(b + 2));
                line_.MarkPositioned();
            }
            return true;
        case CommandId::RelativePosition:
            Log(command, std::to_string(SignedWord(b + 2)) + " dots");
            if (pageMode_) {
                pageX_ += SignedWord(b + 2);
            } else {
                line_.SetX(std::max(0, line_.X() + SignedWord(b + 2)));
                line_.MarkPositioned();
            }
            return true;
        case CommandId::LineHeight:
            lineHeight_ = b[2];
            Log(command, std::to_string(lineHeight_) + " dots");
            return true;
        case CommandId::DefaultLineHeight:
            lineHeight_ = 32;
            Log(command, "");
            return true;
        case CommandId::FeedLines:
            Log(command, std::to_string(b[2]) + " lines");
            PrintLine(false);
            Feed(b[2] * lineHeight_);
            return true;
        case CommandId::FeedDots:
            Log(command, std::to_string(b[2]) + " dots");
            PrintLine(false);
            Feed(b[2]);
            return true;
        default:
            return false;
    }
}

bool VirtualPrinter::HandleStyle(const Command& command) {
    const uint8_t* b = command.bytes;
    switch (command.id) {
        case CommandId::TextScale:
            style_.widthMultiple = (b[2] >> 4 & 7) + 1;
            style_.heightMultiple = (b[2] & 7) + 1;
            Log(command, std::to_string(style_.widthMultiple) + " x " +
                             std::to_string(style_.heightMultiple));
            return true;
        case CommandId::Bold:
        case CommandId::DoubleStrike:
            style_.bold = b[2] & 1;
            Log(command, style_.bold ? "on" : "off");
            return true;
        case CommandId::Underline:
        case CommandId::KanjiUnderline:
            style_.underline = std::min(DigitOrValue(b[2]), 2);
            Log(command, std::to_string(style_.underline) + " dots");
            return true;
        case CommandId::RightSpacing:
            style_.asciiRightSpacing = b[2];
            Log(command, std::to_string(b[2]) + " dots");
            return true;
        case CommandId::KanjiSpacing:
            style_.kanjiLeftSpacing = b[2];
            style_.kanjiRightSpacing = b[3];
            Log(command, "left " + std::to_string(b[2]) + ", right " + std::to_string(b[3]));
            return true;
        case CommandId::PrintMode:
        case CommandId::KanjiMode:
            style_.bold = b[2] & 0x08;
            style_.heightMultiple = b[2] & 0x10 ? 2 : 1;
            style_.widthMultiple = b[2] & 0x20 ? 2 : 1;
            style_.underline = b[2] & 0x80 ? 1 : 0;
            Log(command, "");
            return true;
        case CommandId::MultiByteOn:
        case CommandId::MultiByteOff:
        case CommandId::MultiByteEncoding:
            if (command.id == CommandId::MultiByteEncoding)
                multiByteEncoding_ = b[2];
            else
                multiByte_ = command.id == CommandId::MultiByteOn;
            decoder_.SetMode(!multiByte_               ? TextDecoder::Mode::SingleByte
                             : multiByteEncoding_ == 1 ? TextDecoder::Mode::Utf8
                                                       : TextDecoder::Mode::Gbk);
            Log(command, !multiByte_               ? "single-byte text"
                         : multiByteEncoding_ == 1 ? "UTF-8 text"
                                                   : "GBK text");
            return true;
        default:
            return false;
    }
}

// ---- The machine ---------------------------------------------------------------------------

void VirtualPrinter::ResetSettings() {
    style_ = Style();
    barcode_ = BarcodeSettings();
    symbols_ = SymbolSettings();
    alignment_ = 0;
    leftMargin_ = 0;
    lineHeight_ = 32;
    multiByte_ = true;
    multiByteEncoding_ = 0;
    decoder_.SetMode(TextDecoder::Mode::Gbk);
    pageMode_ = false;
    pageAreaX_ = 0;
    page_.SetDirection(0);
    page_.SetArea(paperWidth_, kDefaultPageHeight);
    line_.Clear(0);
}

bool VirtualPrinter::HandleMachine(const Command& command) {
    const uint8_t* b = command.bytes;
    switch (command.id) {
        case CommandId::Reset:
            Log(command, "");
            PrintLine(false);
            ResetSettings();
            return true;
        case CommandId::FullCut:
        case CommandId::PartialCut:
        case CommandId::CutWithMode:
            Log(command, "");
            PrintLine(false);
            if (command.id == CommandId::CutWithMode && command.length == 4) Feed(b[3]);
            FinishJob(&command, "cut");
            return true;
        case CommandId::Drawer:
            Log(command, "pin " + std::to_string(b[2] & 1) + ", on " + std::to_string(b[3] * 2) +
                             " ms, off " + std::to_string(b[4] * 2) + " ms");
            return true;
        case CommandId::Beep:
            Log(command, std::to_string(b[2]) + " times, " + std::to_string(b[3] * 100) + " ms");
            return true;
        case CommandId::SelfTest: {
            Log(command, "");
            const std::string text =
                "Corvanta virtual printer, " + std::to_string(paperWidth_) + " dots";
            MonoCanvas block(paperWidth_, 24);
            DrawTextRun(&block, 0, 0, text, 24);
            PrintBlock(block);
            Feed(lineHeight_);
            return true;
        }
        case CommandId::PrintNvImage:
            Log(command, "image " + std::to_string(b[2]) + ": no stored images, nothing printed");
            return true;
        case CommandId::ExtendedFunction:
            if (command.length >= 7 && b[2] == 0x4C)
                HandleGraphics(command, 5);
            else
                Log(command, "");
            return true;
        default:
            return false;
    }
}
