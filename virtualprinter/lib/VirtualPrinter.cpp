#include "VirtualPrinter.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "RasterDecoding.h"
#include "SymbolPainter.h"

namespace {

constexpr int kTextDescent = 3;
constexpr int kLabelGap = 24;
constexpr int kDefaultPageHeight = 800;
constexpr char kIdentityText[] = "CORVANTA-ID";
// Bounds on what one command can make the printer hold: pictures are cut at this width (far
// past any paper), and pages and labels at this size.
constexpr size_t kMaxDrawnWidth = 4096;
constexpr int kMaxPageWidth = 1280;
constexpr int kMaxPageHeight = 4096;
// Label text heights beyond this are drawn this tall.
constexpr int kMaxLabelTextHeight = 256;

int Word(const uint8_t* p) {
    return p[0] | p[1] << 8;
}
int BigWord(const uint8_t* p) {
    return p[0] << 8 | p[1];
}
int SignedWord(const uint8_t* p) {
    return int16_t(uint16_t(Word(p)));
}
// Parameters given either as 0, 1, 2 or as the digits '0', '1', '2'.
int DigitOrValue(uint8_t value) {
    return value >= 0x30 ? value - 0x30 : value;
}

std::string Hex(const uint8_t* bytes, size_t length) {
    constexpr size_t kShown = 16;
    std::string text;
    char item[4];
    for (size_t i = 0; i < std::min(length, kShown); ++i) {
        std::snprintf(item, sizeof item, "%02X ", bytes[i]);
        text += item;
    }
    if (length > kShown) text += "... (" + std::to_string(length) + " bytes)";
    return text;
}

std::string Quoted(const uint8_t* bytes, size_t length) {
    std::string text = "\"";
    for (size_t i = 0; i < length; ++i) {
        const uint8_t byte = bytes[i];
        if (byte >= 0x20 && byte != '"' && byte != '\\') {
            text += char(byte);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        }
    }
    return text + "\"";
}

void AppendUtf8(std::string* text, char32_t code) {
    if (code < 0x80) {
        *text += char(code);
    } else if (code < 0x800) {
        *text += char(0xC0 | code >> 6);
        *text += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *text += char(0xE0 | code >> 12);
        *text += char(0x80 | (code >> 6 & 0x3F));
        *text += char(0x80 | (code & 0x3F));
    } else {
        *text += char(0xF0 | code >> 18);
        *text += char(0x80 | (code >> 12 & 0x3F));
        *text += char(0x80 | (code >> 6 & 0x3F));
        *text += char(0x80 | (code & 0x3F));
    }
}

MonoCanvas Scaled(const MonoCanvas& source, int widthMultiple, int heightMultiple) {
    if (widthMultiple == 1 && heightMultiple == 1) return source;
    MonoCanvas scaled(source.Width() * widthMultiple, source.Height() * heightMultiple);
    for (int y = 0; y < scaled.Height(); ++y) {
        for (int x = 0; x < scaled.Width(); ++x) {
            if (source.Dot(x / widthMultiple, y / heightMultiple)) scaled.SetDot(x, y);
        }
    }
    return scaled;
}

// Decodes UTF-8 (invalid bytes become U+FFFD) for texts drawn outside the line buffer.
std::vector<char32_t> CodePoints(const std::string& utf8) {
    TextDecoder decoder;
    decoder.SetMode(TextDecoder::Mode::Utf8);
    std::vector<TextCharacter> characters;
    decoder.Decode(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), &characters);
    std::vector<char32_t> codes;
    for (const TextCharacter& character : characters) codes.push_back(character.code);
    return codes;
}

}  // namespace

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

void VirtualPrinter::Log(const Command& command, const std::string& detail) {
    std::string line = Hex(command.bytes, command.length);
    line.resize(std::max<size_t>(line.size(), 48), ' ');
    line += "  ";
    line += CommandName(command.id);
    if (!detail.empty()) line += ": " + detail;
    sink_->Log(command.offset, line);
}

void VirtualPrinter::Note(const Command& command, const std::string& text) {
    sink_->Log(command.offset, std::string(50, ' ') + "-> " + text);
}

void VirtualPrinter::Handle(const Command& command) {
    if (command.id != CommandId::Text) decoder_.Reset();
    const bool handled = HandleText(command) || HandleLayout(command) || HandleStyle(command) ||
                         HandleCodes(command) || HandleImages(command) || HandlePageMode(command) ||
                         HandleLabel(command) || HandleQueries(command) || HandleMachine(command);
    if (!handled) Log(command, "");
    if (paperY_ > kMaxJobRows) FinishJob(&command, "paper length limit reached");
}

// ---- Text ----------------------------------------------------------------------------------

bool VirtualPrinter::HandleText(const Command& command) {
    switch (command.id) {
        case CommandId::Text: {
            std::vector<TextCharacter> characters;
            decoder_.Decode(command.bytes, command.length, &characters);
            std::string shown;
            for (const TextCharacter& character : characters) AppendUtf8(&shown, character.code);
            Log(command, "\"" + shown + "\"");
            PrintCharacters(characters);
            return true;
        }
        case CommandId::LineFeed:
            Log(command, "");
            if (pageMode_) {
                pageX_ = 0;
                pageY_ += lineHeight_;
            } else {
                PrintLine(true);
            }
            return true;
        case CommandId::Tab: {
            Log(command, "");
            constexpr int kTabStop = 8 * 12;
            if (pageMode_) {
                pageX_ = (pageX_ / kTabStop + 1) * kTabStop;
            } else {
                line_.SetX(leftMargin_ + ((line_.X() - leftMargin_) / kTabStop + 1) * kTabStop);
            }
            return true;
        }
        default:
            return false;
    }
}

MonoCanvas VirtualPrinter::CharacterCell(const TextCharacter& character, int cellWidth,
                                         int cellHeight) {
    if (character.gbkCode != 0) {
        const auto user = userCharacters_.find(character.gbkCode);
        if (user != userCharacters_.end()) return user->second;
    }
    return font_->Glyph(character.code, cellWidth, cellHeight);
}

MonoCanvas VirtualPrinter::StyledCell(const TextCharacter& character) {
    const int cellWidth = character.wide ? 24 : 12;
    MonoCanvas cell = Scaled(CharacterCell(character, cellWidth, 24), style_.widthMultiple,
                             style_.heightMultiple);
    if (style_.bold) {
        const MonoCanvas plain = cell;
        for (int shift = 1; shift <= style_.widthMultiple; ++shift) cell.Draw(plain, shift, 0);
    }
    if (style_.underline > 0) {
        const int bottom = cell.Height() - 1;
        cell.FillRect(0, bottom - style_.underline + 1, cell.Width() - 1, bottom, true);
    }
    return cell;
}

void VirtualPrinter::PrintCharacters(const std::vector<TextCharacter>& characters) {
    for (const TextCharacter& character : characters) {
        const MonoCanvas cell = StyledCell(character);
        const int spacing = character.wide ? (style_.kanjiLeftSpacing + style_.kanjiRightSpacing) *
                                                 style_.widthMultiple
                                           : style_.asciiRightSpacing * style_.widthMultiple;
        const int leading = character.wide ? style_.kanjiLeftSpacing * style_.widthMultiple : 0;
        if (pageMode_) {
            const int top = pageY_ + kTextDescent - cell.Height();
            page_.Drawing().Draw(cell, pageX_ + leading, top);
            pageX_ += cell.Width() + spacing;
            continue;
        }
        if (!line_.Fits(cell.Width() + leading)) PrintLine(false);
        line_.SetX(line_.X() + leading);
        line_.Add(cell, spacing - leading);
    }
}

// Draws UTF-8 text (barcode readable lines, label text) with its top-left corner at (x, y).
void VirtualPrinter::DrawTextRun(MonoCanvas* target, int x, int y, const std::string& utf8,
                                 int cellHeight) {
    for (char32_t code : CodePoints(utf8)) {
        const bool wide = code >= 0x100;
        const int cellWidth = wide ? cellHeight : cellHeight / 2;
        target->Draw(font_->Glyph(code, cellWidth, cellHeight), x, y);
        x += cellWidth;
    }
}

// ---- Paper ---------------------------------------------------------------------------------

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

void VirtualPrinter::PrintLine(bool feedEmptyLine) {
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
    paper_.Draw(line_.Content(), shift, paperY_);
    paperY_ += std::max(height, lineHeight_);
    jobUsed_ = true;
    line_.Clear(leftMargin_);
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

void VirtualPrinter::FinishJob(const Command* command, const char* reason) {
    if (!line_.Empty()) PrintLine(false);
    if (!jobUsed_) return;
    if (command) Note(*command, std::string("job ends: ") + reason);
    paper_.GrowTo(paperY_);
    sink_->JobFinished(paper_);
    paper_ = MonoCanvas(paperWidth_, 0);
    paperY_ = 0;
    jobUsed_ = false;
}

void VirtualPrinter::PlaceObject(const MonoCanvas& object, int rowAtY) {
    if (!pageMode_) {
        PrintBlock(object);
        return;
    }
    page_.Drawing().Draw(object, pageX_, pageY_ - rowAtY);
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

// ---- Barcodes and 2D codes -----------------------------------------------------------------

void VirtualPrinter::PrintBarcode(int type, const std::string& data, const Command& command) {
    std::string readable, error;
    const MonoCanvas bars =
        SymbolPainter::Barcode(type, data, barcode_.unit, barcode_.height, &readable, &error);
    Log(command, std::string(SymbolPainter::BarcodeName(type)) + " " +
                     Quoted(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
    if (bars.Empty()) {
        Note(command, "not printed: " + error);
        return;
    }
    const int textHeight = barcode_.textFont == 0 ? 24 : 18;
    const bool above = barcode_.textPosition & 1;
    const bool below = barcode_.textPosition & 2;
    const int textWidth = int(CodePoints(readable).size()) * (textHeight / 2);
    MonoCanvas block(std::max(bars.Width(), textWidth),
                     bars.Height() + (above ? textHeight : 0) + (below ? textHeight : 0));
    const int barsTop = above ? textHeight : 0;
    block.Draw(bars, (block.Width() - bars.Width()) / 2, barsTop);
    const int textX = (block.Width() - textWidth) / 2;
    if (above) DrawTextRun(&block, textX, 0, readable, textHeight);
    if (below) DrawTextRun(&block, textX, barsTop + bars.Height(), readable, textHeight);
    PlaceObject(block, barsTop + bars.Height() - 1);
}

void VirtualPrinter::PrintQr(const std::string& data, int version, int level,
                             const Command& command) {
    std::string error;
    const MonoCanvas code = SymbolPainter::QrCode(data, version, level, symbols_.qrModule, &error);
    Log(command, "QR version " + std::to_string(version) + " level " + "LMQH"[level & 3] + " " +
                     Quoted(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
    if (code.Empty()) {
        Note(command, "not printed: " + error);
        return;
    }
    PlaceObject(code, 0);
}

// The QR and PDF417 functions of GS ( k: settings, store the data, print it.
void VirtualPrinter::HandleSymbolFunction(const Command& command) {
    const uint8_t* b = command.bytes;
    if (command.length < 7) {
        Log(command, "too short");
        return;
    }
    const uint8_t symbol = b[5], function = b[6];
    const uint8_t value = command.length > 7 ? b[7] : 0;
    const std::string stored(reinterpret_cast<const char*>(b) + std::min<size_t>(8, command.length),
                             command.length - std::min<size_t>(8, command.length));
    const bool qr = symbol == 0x31;
    if (symbol != 0x30 && !qr) {
        Log(command, "unknown symbol");
        return;
    }
    switch (function) {
        case 0x43:
            (qr ? symbols_.qrModule : symbols_.pdfModuleWidth) = value;
            break;
        case 0x41:
            if (!qr) symbols_.pdfColumns = value;
            break;
        case 0x42:
            if (!qr) symbols_.pdfRows = value;
            break;
        case 0x44:
            if (!qr) symbols_.pdfRowHeight = value;
            break;
        case 0x45:
            if (qr)
                symbols_.qrLevel = std::clamp(DigitOrValue(value), 0, 3);
            else if (command.length > 8)
                symbols_.pdfLevel = DigitOrValue(b[8]);
            break;
        case 0x50:
            (qr ? symbols_.qrData : symbols_.pdfData) = stored;
            break;
        case 0x51: {
            if (qr) {
                PrintQr(symbols_.qrData, 0, symbols_.qrLevel, command);
                return;
            }
            std::string error;
            const MonoCanvas code = SymbolPainter::Pdf417(
                symbols_.pdfData, symbols_.pdfColumns, symbols_.pdfRows, symbols_.pdfLevel,
                symbols_.pdfModuleWidth, symbols_.pdfModuleWidth * symbols_.pdfRowHeight, &error);
            Log(command,
                "PDF417 " + Quoted(reinterpret_cast<const uint8_t*>(symbols_.pdfData.data()),
                                   symbols_.pdfData.size()));
            if (code.Empty())
                Note(command, "not printed: " + error);
            else
                PlaceObject(code, 0);
            return;
        }
        default:
            break;
    }
    Log(command, std::string(qr ? "QR" : "PDF417") + " function " + std::to_string(function));
}

bool VirtualPrinter::HandleCodes(const Command& command) {
    const uint8_t* b = command.bytes;
    switch (command.id) {
        case CommandId::BarcodeUnitWidth:
            barcode_.unit = std::max<int>(1, b[2]);
            break;
        case CommandId::BarcodeHeight:
            barcode_.height = std::max<int>(1, b[2]);
            break;
        case CommandId::BarcodeTextPosition:
            barcode_.textPosition = DigitOrValue(b[2]) & 3;
            break;
        case CommandId::BarcodeTextFont:
            barcode_.textFont = DigitOrValue(b[2]) & 1;
            break;
        case CommandId::Barcode: {
            const bool terminated = b[2] <= 6;
            const size_t start = terminated ? 3 : 4;
            const size_t end =
                terminated && b[command.length - 1] == 0 ? command.length - 1 : command.length;
            PrintBarcode(b[2], std::string(reinterpret_cast<const char*>(b) + start, end - start),
                         command);
            return true;
        }
        case CommandId::QrByVersion: {
            const int level = b[4] >= 0x30 ? b[4] - 0x30 : std::max(0, b[4] - 1);
            PrintQr(std::string(reinterpret_cast<const char*>(b) + 7, command.length - 7), b[3],
                    std::min(level, 3), command);
            return true;
        }
        case CommandId::SymbolFunction:
            HandleSymbolFunction(command);
            return true;
        case CommandId::DoubleQr: {
            Log(command, std::to_string(b[2]) + " codes, module " + std::to_string(b[3]));
            MonoCanvas row(paperWidth_, 0);
            size_t at = 4;
            for (int code = 0; code < b[2]; ++code) {
                const int x = BigWord(b + at);
                const size_t length = size_t(BigWord(b + at + 2));
                const int level = b[at + 4] >= 0x30 ? b[at + 4] - 0x30 : std::max(0, b[at + 4] - 1);
                std::string error;
                const MonoCanvas qr = SymbolPainter::QrCode(
                    std::string(reinterpret_cast<const char*>(b) + at + 6, length), b[at + 5],
                    std::min(level, 3), b[3], &error);
                if (qr.Empty()) Note(command, "code " + std::to_string(code + 1) + ": " + error);
                row.GrowTo(qr.Height());
                row.Draw(qr, x, 0);
                at += 6 + length;
            }
            if (!row.Empty()) {
                const int savedAlignment = alignment_;
                alignment_ = 0;  // the record places its codes itself
                PlaceObject(row, 0);
                alignment_ = savedAlignment;
            }
            return true;
        }
        default:
            return false;
    }
    Log(command, std::to_string(b[2]));
    return true;
}

// ---- Images --------------------------------------------------------------------------------

bool VirtualPrinter::HandleImages(const Command& command) {
    const uint8_t* b = command.bytes;
    switch (command.id) {
        case CommandId::StandardRaster: {
            const int bytesPerRow = Word(b + 4), rows = Word(b + 6), mode = DigitOrValue(b[3]);
            Log(command, std::to_string(bytesPerRow * 8) + " x " + std::to_string(rows));
            const MonoCanvas image =
                Scaled(RasterDecoding::PackedRows(b + 8, bytesPerRow, rows, kMaxDrawnWidth),
                       mode & 1 ? 2 : 1, mode & 2 ? 2 : 1);
            PlaceObject(image, image.Height() - 1);
            return true;
        }
        case CommandId::RunLengthRow: {
            std::string row;
            if (!RasterDecoding::RunLengthRow(b + 5, command.length - 5, &row)) {
                Log(command, "malformed row, skipped");
                return true;
            }
            Log(command, std::to_string(row.size() * 8) + " dots");
            PlaceObject(RasterDecoding::PackedRows(reinterpret_cast<const uint8_t*>(row.data()),
                                                   row.size(), 1, kMaxDrawnWidth),
                        0);
            return true;
        }
        case CommandId::JbigBand: {
            if (command.length < 10) {
                Log(command, "too short");
                return true;
            }
            const int width = Word(b + 5), rows = b[7];
            std::string error;
            const MonoCanvas band = RasterDecoding::JbigBand(b + 8, command.length - 8, width, rows,
                                                             kMaxDrawnWidth, &error);
            Log(command, std::to_string(width) + " x " + std::to_string(rows));
            if (band.Empty())
                Note(command, "not printed: " + error);
            else
                PlaceObject(band, band.Height() - 1);
            return true;
        }
        case CommandId::GraphicsBuffer:
            HandleGraphics(command, 7);
            return true;
        case CommandId::BitImage: {
            const int mode = b[2];
            const int dots = mode >= 32 ? 24 : 8;
            const MonoCanvas image = RasterDecoding::BitImageColumns(b + 5, size_t(Word(b + 3)),
                                                                     dots, mode == 0 || mode == 32);
            Log(command, std::to_string(image.Width()) + " columns of " + std::to_string(dots));
            if (pageMode_) {
                page_.Drawing().Draw(image, pageX_, pageY_ - image.Height() + 1);
                pageX_ += image.Width();
            } else {
                if (!line_.Fits(image.Width())) PrintLine(false);
                line_.Add(image, 0);
            }
            return true;
        }
        case CommandId::DefineUserCharacter: {
            const uint16_t code = uint16_t(b[2] << 8 | b[3]);
            userCharacters_[code] = RasterDecoding::BitImageColumns(b + 4, 24, 24, false);
            char text[16];
            std::snprintf(text, sizeof text, "code %02X %02X", b[2], b[3]);
            Log(command, text);
            return true;
        }
        case CommandId::RuleSegments: {
            Log(command, std::to_string(b[2]) + " segments");
            MonoCanvas rule(paperWidth_, 1);
            for (int segment = 0; segment < b[2]; ++segment) {
                const uint8_t* s = b + 3 + 4 * segment;
                rule.FillRect(Word(s), 0, Word(s + 2), 0, true);
            }
            if (pageMode_) {
                page_.Drawing().Draw(rule, 0, pageY_);
            } else {
                if (!line_.Empty()) PrintLine(false);
                paper_.GrowTo(paperY_ + 1);
                paper_.Draw(rule, 0, paperY_++);
                jobUsed_ = true;
            }
            return true;
        }
        default:
            return false;
    }
}

// GS 8 L and GS ( L: store a raster graphic (function 70h), print the stored one (02h).
// `header` is the number of bytes before the function's own parameters.
void VirtualPrinter::HandleGraphics(const Command& command, size_t header) {
    const uint8_t* b = command.bytes;
    if (command.length < header + 2) {
        Log(command, "too short");
        return;
    }
    const uint8_t function = b[header + 1];
    if (function == 0x02 || function == 0x32) {
        Log(command, "print the stored graphics");
        if (storedGraphics_.Empty())
            Note(command, "nothing stored");
        else
            PlaceObject(storedGraphics_, storedGraphics_.Height() - 1);
        return;
    }
    if (function != 0x70 || command.length < header + 10) {
        Log(command, "function " + std::to_string(function));
        return;
    }
    const uint8_t* p = b + header + 2;  // a bx by c xL xH yL yH data
    const int width = Word(p + 4), height = Word(p + 6);
    const size_t bytesPerRow = size_t(width + 7) / 8;
    const size_t available = command.length - (header + 10);
    const size_t rows = std::min<size_t>(size_t(height), bytesPerRow ? available / bytesPerRow : 0);
    // Scale factors are 1 or 2.
    storedGraphics_ = Scaled(RasterDecoding::PackedRows(p + 8, bytesPerRow, rows, kMaxDrawnWidth),
                             std::clamp(int(p[1]), 1, 2), std::clamp(int(p[2]), 1, 2));
    Log(command, "store " + std::to_string(width) + " x " + std::to_string(height));
}

// ---- Page mode -----------------------------------------------------------------------------

void VirtualPrinter::PrintPageOnPaper() {
    const MonoCanvas printed = page_.Printed();
    paper_.GrowTo(paperY_ + printed.Height());
    paper_.Draw(printed, pageAreaX_, paperY_);
    paperY_ += printed.Height();
    jobUsed_ = true;
}

bool VirtualPrinter::HandlePageMode(const Command& command) {
    const uint8_t* b = command.bytes;
    switch (command.id) {
        case CommandId::SelectPageMode:
            Log(command, "");
            PrintLine(false);
            pageMode_ = true;
            page_.Clear();
            pageX_ = pageY_ = 0;
            return true;
        case CommandId::SelectStandardMode:
            Log(command, "");
            pageMode_ = false;
            page_.Clear();
            return true;
        case CommandId::PageArea:
            pageAreaX_ = Word(b + 2);
            page_.SetArea(std::min(Word(b + 6), kMaxPageWidth),
                          std::min(Word(b + 8), kMaxPageHeight));
            Log(command, "x " + std::to_string(Word(b + 2)) + " y " + std::to_string(Word(b + 4)) +
                             " " + std::to_string(Word(b + 6)) + " x " +
                             std::to_string(Word(b + 8)));
            return true;
        case CommandId::PageDirection:
            page_.SetDirection(DigitOrValue(b[2]));
            Log(command, std::to_string(page_.Direction()));
            return true;
        case CommandId::VerticalPosition:
            Log(command, std::to_string(Word(b + 2)) + " dots");
            if (pageMode_) pageY_ = Word(b + 2);
            return true;
        case CommandId::Rectangle: {
            if (command.length < 14) {
                Log(command, "too short");
                return true;
            }
            const uint8_t* p = b + 5;
            const int x0 = BigWord(p), y0 = BigWord(p + 2), x1 = BigWord(p + 4),
                      y1 = BigWord(p + 6);
            Log(command, "(" + std::to_string(x0) + ", " + std::to_string(y0) + ")-(" +
                             std::to_string(x1) + ", " + std::to_string(y1) + ") colour " +
                             std::to_string(p[8]));
            if (pageMode_)
                page_.Drawing().FillRect(x0, y0, x1, y1, p[8] != 0);
            else
                Note(command, "outside page mode: not drawn");
            return true;
        }
        case CommandId::PrintPage:
        case CommandId::FormFeed:
            Log(command, "");
            if (!pageMode_) {
                PrintLine(false);
                return true;
            }
            PrintPageOnPaper();
            if (command.id == CommandId::FormFeed) {
                pageMode_ = false;
                page_.Clear();
            }
            return true;
        default:
            return false;
    }
}

// ---- Label pages ---------------------------------------------------------------------------

bool VirtualPrinter::HandleLabel(const Command& command) {
    const uint8_t* b = command.bytes;
    switch (command.id) {
        case CommandId::LabelPageBegin:
            label_ = MonoCanvas(std::min(Word(b + 7), kMaxPageWidth),
                                std::min(Word(b + 9), kMaxPageHeight));
            labelOpen_ = true;
            Log(command, std::to_string(label_.Width()) + " x " + std::to_string(label_.Height()));
            if (label_.Width() > paperWidth_) Note(command, "wider than the paper: cut off");
            return true;
        case CommandId::LabelPageEnd:
            labelOpen_ = false;
            Log(command, "");
            return true;
        case CommandId::LabelPagePrint:
            Log(command, std::to_string(b[3]) + " copies");
            PrintLine(false);
            for (int copy = 0; copy < b[3] && paperY_ <= kMaxJobRows; ++copy) {
                paper_.GrowTo(paperY_ + label_.Height() + kLabelGap);
                paper_.Draw(label_, 0, paperY_);
                paperY_ += label_.Height() + kLabelGap;
                jobUsed_ = true;
            }
            return true;
        case CommandId::LabelText: {
            const int x = Word(b + 3), y = Word(b + 5), height = Word(b + 7);
            const size_t end = b[command.length - 1] == 0 ? command.length - 1 : command.length;
            std::vector<TextCharacter> characters;
            TextDecoder decoder;
            decoder.SetMode(multiByteEncoding_ == 1 ? TextDecoder::Mode::Utf8
                                                    : TextDecoder::Mode::Gbk);
            decoder.Decode(b + 11, end - 11, &characters);
            std::string utf8;
            for (const TextCharacter& character : characters) AppendUtf8(&utf8, character.code);
            Log(command, "at (" + std::to_string(x) + ", " + std::to_string(y) + ") height " +
                             std::to_string(height) + " \"" + utf8 + "\"");
            DrawTextRun(&label_, x, y, utf8,
                        height >= 8 ? std::min(height, kMaxLabelTextHeight) : 24);
            return true;
        }
        case CommandId::LabelBarcode: {
            const int x = Word(b + 3), y = Word(b + 5);
            const size_t end = b[command.length - 1] == 0 ? command.length - 1 : command.length;
            const std::string data(reinterpret_cast<const char*>(b) + 11, end - 11);
            std::string readable, error;
            const MonoCanvas bars =
                SymbolPainter::Barcode(b[7], data, b[9], b[8], &readable, &error);
            Log(command, std::string(SymbolPainter::BarcodeName(b[7])) + " at (" +
                             std::to_string(x) + ", " + std::to_string(y) + ") " +
                             Quoted(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
            if (bars.Empty()) Note(command, "not printed: " + error);
            label_.Draw(bars, x, y);
            return true;
        }
        case CommandId::LabelBitmap: {
            const int x = Word(b + 3), y = Word(b + 5), width = Word(b + 7), rows = Word(b + 9);
            Log(command, std::to_string(width) + " x " + std::to_string(rows) + " at (" +
                             std::to_string(x) + ", " + std::to_string(y) + ")");
            label_.Draw(RasterDecoding::PackedRows(b + 13, size_t(width + 7) / 8, size_t(rows),
                                                   kMaxDrawnWidth),
                        x, y);
            return true;
        }
        case CommandId::LabelFeed:
            Log(command, "");
            PrintLine(false);
            Feed(kLabelGap);
            return true;
        case CommandId::LabelMode:
            Log(command, command.length > 5 && b[5] ? "on" : "off");
            return true;
        default:
            return false;
    }
}

// ---- Queries -------------------------------------------------------------------------------

void VirtualPrinter::Answer(std::initializer_list<uint8_t> bytes) {
    if (reply_) reply_(bytes.begin(), bytes.size());
}

// The four real-time status bytes. Bits 1 and 4 are always set; a cover left open also takes
// the printer off line.
uint8_t VirtualPrinter::StatusByte(int which) const {
    const bool coverOpen = conditions_->coverOpen;
    const bool paperOut = conditions_->paperOut;
    switch (which) {
        case 1:
            return 0x16 | (conditions_->offline || coverOpen ? 0x08 : 0);
        case 2:
            return 0x12 | (coverOpen ? 0x04 : 0) | (paperOut ? 0x20 : 0) |
                   (conditions_->failJobs ? 0x40 : 0);
        case 4:
            return 0x16 | (paperOut ? 0x6C : 0);
        default:
            return 0x12;
    }
}

bool VirtualPrinter::HandleQueries(const Command& command) {
    const uint8_t* b = command.bytes;
    switch (command.id) {
        case CommandId::RealTimeStatus: {
            const int which = b[2];
            if (which < 1 || which > 4) {
                Log(command, "not answered");
                return true;
            }
            const uint8_t status = StatusByte(which);
            char text[32];
            std::snprintf(text, sizeof text, "%d, answered %02X", which, status);
            Log(command, text);
            Answer({status});
            return true;
        }
        case CommandId::PaperSensorStatus: {
            PrintLine(false);
            const uint8_t status = conditions_->paperOut ? 0x0F : 0x00;
            Log(command, "answered " + Hex(&status, 1));
            Answer({status});
            return true;
        }
        case CommandId::PrintResultRequest: {
            if (command.length < 11 || b[5] != 0x30 || b[6] != 0x30) {
                Log(command, "function not known");
                return true;
            }
            PrintLine(false);
            if (conditions_->offline || conditions_->coverOpen) {
                Log(command, "off line: not answered");
                return true;
            }
            const bool failed = conditions_->failJobs || conditions_->paperOut;
            const uint8_t result = failed ? 0x33 : 0x22;
            Log(command, std::string("sequence ") + std::to_string(b[7]) + ", answered " +
                             (failed ? "failed" : "printed"));
            Answer({0x37, result, b[7], b[8], b[9], b[10], 0x00});
            return true;
        }
        case CommandId::IdentityRequest: {
            constexpr size_t kTextLength = sizeof kIdentityText - 1;
            if (command.length != 5 + kTextLength + 4 ||
                std::memcmp(b + 5, kIdentityText, kTextLength) != 0) {
                Log(command, "not an identity request this printer knows");
                return true;
            }
            uint8_t answer[6];
            for (int i = 0; i < 4; ++i) answer[i] = uint8_t('9' - (b[5 + kTextLength + i] - '0'));
            answer[4] = answer[0] ^ answer[1] ^ answer[2] ^ answer[3];
            answer[5] = uint8_t(answer[0] + answer[1] + answer[2] + answer[3] + answer[4]);
            Log(command, "answered");
            Answer({0x49, 0x44, answer[0], answer[1], answer[2], answer[3], answer[4], answer[5]});
            return true;
        }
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
