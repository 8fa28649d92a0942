/*
 * Puts printer commands into words: a function here takes one command as a CommandView, picks its
 * parameters out by offset and appends a phrase to the caller's string. Offsets count from the
 * command's first byte, so after a two-byte prefix the first parameter is at 2. Parameters are
 * read mostly through At and its word and digit variants, while carried data goes through
 * AppendPart or the text mode of the context. Only text, label text and the 2D symbol prints look
 * at c.context, which holds what earlier commands set and may be null.
 */
#include "CommandMeanings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CodeTables.h"
#include "CommandContext.h"
#include "CommandFields.h"

namespace {

// Bytes past those at hand read as 0, so a meaning never reads beyond them.
uint8_t At(const CommandView& c, size_t i) {
    return i < c.available ? c.bytes[i] : 0;
}
int WordAt(const CommandView& c, size_t i) {
    // When only the first of the two bytes is at hand, the result is that low byte alone.
    return At(c, i) | At(c, i + 1) << 8;
}
int BigWordAt(const CommandView& c, size_t i) {
    return At(c, i) << 8 | At(c, i + 1);
}
int DigitAt(const CommandView& c, size_t i) {
    return CommandFields::DigitOrValue(At(c, i));
}

void Say(std::string* meaning, const char* label, const std::string& value) {
    *meaning += label;
    *meaning += ": ";
    *meaning += value;
}

// `units` is needed only where adding an "s" is wrong, as in "copy" and "copies". Zero takes the
// plural: "0 dots".
std::string Count(long value, const char* unit, const char* units = nullptr) {
    if (value == 1) return "1 " + std::string(unit);
    return std::to_string(value) + " " + (units != nullptr ? units : unit + std::string("s"));
}

std::string Dots(long value) {
    return Count(value, "dot");
}

const char* OnOff(bool on) {
    return on ? "on" : "off";
}

// One of `names` by a parameter's value, given as 0, 1, 2 … or as the digits '0', '1', '2' …;
// the value itself when no name has it.
template <size_t N>
std::string Named(int value, const char* const (&names)[N]) {
    // Callers may subtract a base first, so negative values arrive here: 0x30 - 0x31 gives "-1
    // (not defined)". A null entry marks a gap in a table and is treated the same way.
    if (value >= 0 && size_t(value) < N && names[value] != nullptr) return names[value];
    return std::to_string(value) + " (not defined)";
}

// The data in [from, to), as far as it is at hand, quoted and shortened when long.
void AppendPart(const CommandView& c, size_t from, uint64_t to, std::string* meaning) {
    // Without data wanted, the phrase keeps its wording and leaves out even the quotes.
    if (!c.withData) return;
    // The smaller value is taken in 64 bits before narrowing, so a large declared length is cut to
    // what is at hand first.
    const size_t end = size_t(std::min<uint64_t>(to, c.available));
    // `from` is held to `end`, so a command that stops before its data shows "" instead of the
    // subtraction wrapping to a huge length.
    CommandFields::AppendQuotedStart(c.bytes + std::min(from, end), end - std::min(from, end),
                                     meaning);
}

// The end of a text ended by a NUL: the NUL is not part of it.
uint64_t TerminatedEnd(const CommandView& c) {
    // The last byte can be looked at only when the whole command is at hand. In a command held in
    // part, the last held byte may be ordinary text, so the full length is returned.
    return c.length == c.available && c.length > 0 && c.bytes[c.length - 1] == 0 ? c.length - 1
                                                                                 : c.length;
}

std::string Position(int x, int y) {
    return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

std::string Size(int width, int height) {
    return std::to_string(width) + " × " + std::to_string(height) + " dots";
}

// Indexed by the scale parameter 0-3. Stored images, raster images and downloaded images share it,
// so its order must suit all three.
const char* const kScaleModes[] = {"normal", "double width", "double height", "quadruple"};
const char* const kFonts[] = {"A", "B", "C"};

// The graphics functions of GS ( L and GS 8 L, whose function byte follows `header` bytes and
// the tone byte m.
void Graphics(const CommandView& c, size_t header, std::string* meaning) {
    // `header` is the offset of the tone byte m, which makes the function byte 6 for GS ( L
    // (header 5) and 8 for GS 8 L (header 7).
    const uint8_t function = At(c, header + 1);
    if (function == 0x02 || function == 0x32) {
        *meaning += "graphics: print the stored graphics";
    } else if (function == 0x70) {
        // a bx by c xL xH yL yH: scale factors 1 or 2, then the size in dots.
        const size_t p = header + 2;
        std::string scale;
        if (At(c, p + 1) == 2) scale += ", double width";
        if (At(c, p + 2) == 2) scale += ", double height";
        // With header 5, p is 7: the scale factors are at 8 and 9, the width at 11 and the height
        // at 13.
        Say(meaning, "graphics", "store " + Size(WordAt(c, p + 4), WordAt(c, p + 6)) + scale);
    } else {
        Say(meaning, "graphics", "function " + std::to_string(function));
    }
}

// The settings GS ( k makes for QR code; "" for a function that is none of them.
std::string QrSetting(const CommandView& c, uint8_t function) {
    static const char* const kModels[] = {"model 1", "model 2", "micro QR"};
    static const char* const kLevels[] = {"L (7%)", "M (15%)", "Q (25%)", "H (30%)"};
    switch (function) {
        case 0x41:
            // Models are numbered from 0x31, so 0x31 gives index 0, "model 1". A plain 1 is
            // negative after the subtraction and reads as not defined.
            return Named(At(c, 7) - 0x31, kModels);
        case 0x43:
            return "module " + Dots(At(c, 7));
        case 0x45:
            return "error correction " + Named(DigitAt(c, 7), kLevels);
        default:
            return "";
    }
}

std::string Pdf417Setting(const CommandView& c, uint8_t function) {
    const int value = At(c, 7);
    // Only columns and rows add this. For the other settings a 0 is shown as it is.
    const std::string automatic = value == 0 ? " (automatic)" : "";
    switch (function) {
        case 0x41:
            return "columns " + std::to_string(value) + automatic;
        case 0x42:
            return "rows " + std::to_string(value) + automatic;
        case 0x43:
            return "module width " + Dots(value);
        case 0x44:
            return "row height " + std::to_string(value) + " × module width";
        case 0x45:
            // Byte 7 says how to read byte 8. With 0x30 it is a level given as a digit or value;
            // otherwise it is a ratio in steps of ten percent, so 4 reads as "40%".
            return value == 0x30 ? "error correction level " + std::to_string(DigitAt(c, 8))
                                 : "error correction " + std::to_string(At(c, 8) * 10) + "%";
        case 0x46:
            return value & 1 ? "truncated" : "standard";
        default:
            return "";
    }
}

}  // namespace

namespace CommandMeanings {

// Barcode types have two numberings over one table: 0-8 and 65-79. Both 4 and 69 give "CODE39". An
// unknown type gives an empty string, not null, so callers test the first character.
const char* BarcodeName(int type) {
    static const char* const kNames[] = {"UPC-A",
                                         "UPC-E",
                                         "EAN13",
                                         "EAN8",
                                         "CODE39",
                                         "ITF",
                                         "CODABAR",
                                         "CODE93",
                                         "CODE128",
                                         "GS1-128",
                                         "GS1 DataBar Omnidirectional",
                                         "GS1 DataBar Truncated",
                                         "GS1 DataBar Limited",
                                         "GS1 DataBar Expanded",
                                         "CODE128 (automatic)"};
    if (type >= 65 && type <= 79) return kNames[type - 65];
    if (type >= 0 && type <= 8) return kNames[type];
    return "";
}

void Text(const CommandView& c, std::string* meaning) {
    if (!c.withData) return;
    if (c.context != nullptr) {
        // The meaning of the bytes depends on the text mode left by earlier commands, so the
        // context's text mode writes them. Only the bytes at hand are passed.
        c.context->Text().AppendPrinted(c.bytes, c.available, kShownBytes, meaning);
    } else {
        // With no context there is no known text mode, and the bytes are just quoted.
        AppendPart(c, 0, c.length, meaning);
    }
}

void RealTimeStatus(const CommandView& c, std::string* meaning) {
    static const char* const kWhich[] = {nullptr, "printer", "off-line cause", "error cause",
                                         "paper roll sensor"};
    // The raw value is used here, without turning digits into numbers: 1 is "printer", but '1'
    // reads as "49 (not defined)". The null at index 0 makes 0 undefined too.
    Say(meaning, "real-time status request", Named(At(c, 2), kWhich));
}

void RealTimeRequest(const CommandView& c, std::string* meaning) {
    static const char* const kRequests[] = {nullptr, "recover from the error and go on",
                                            "recover from the error, buffers cleared"};
    Say(meaning, "real-time request", Named(At(c, 2), kRequests));
}

void FeedLines(const CommandView& c, std::string* meaning) {
    Say(meaning, "print and feed", Count(At(c, 2), "line"));
}

void FeedDots(const CommandView& c, std::string* meaning) {
    Say(meaning, "print and feed", Dots(At(c, 2)));
}

void Align(const CommandView& c, std::string* meaning) {
    static const char* const kAlignments[] = {"left", "centre", "right"};
    // DigitAt lets 1 and '1' both give "centre".
    Say(meaning, "alignment", Named(DigitAt(c, 2), kAlignments));
}

void AbsolutePosition(const CommandView& c, std::string* meaning) {
    Say(meaning, "position", Dots(WordAt(c, 2)) + " from the left margin");
}

void RelativePosition(const CommandView& c, std::string* meaning) {
    // The two bytes are a two's complement number: F6 FF is 0xFFF6, which becomes -10.
    const int move = int16_t(uint16_t(WordAt(c, 2)));
    // The plus is added by hand because to_string writes only a minus: "+10 dots", "-10 dots".
    Say(meaning, "position", (move >= 0 ? "+" : "") + Dots(move));
}

void LineHeight(const CommandView& c, std::string* meaning) {
    Say(meaning, "line height", Dots(At(c, 2)));
}

void DefaultLineHeight(const CommandView&, std::string* meaning) {
    Say(meaning, "line height", "default (1/6 inch)");
}

void Bold(const CommandView& c, std::string* meaning) {
    // Only bit 0 counts, so 1 and '1' are on while 0, '0' and 2 are off.
    Say(meaning, "bold", OnOff(At(c, 2) & 1));
}

void DoubleStrike(const CommandView& c, std::string* meaning) {
    Say(meaning, "double strike", OnOff(At(c, 2) & 1));
}

void Underline(const CommandView& c, std::string* meaning) {
    static const char* const kUnderlines[] = {"off", "1 dot", "2 dots"};
    Say(meaning, "underline", Named(DigitAt(c, 2), kUnderlines));
}

void RightSpacing(const CommandView& c, std::string* meaning) {
    Say(meaning, "right spacing", Dots(At(c, 2)));
}

void PrintMode(const CommandView& c, std::string* meaning) {
    const uint8_t n = At(c, 2);
    std::string modes;
    // The order of this table is the order in the text. n = 0x30 gives "double height, double
    // width", and no listed bit set gives "plain".
    const std::pair<uint8_t, const char*> kBits[] = {{0x01, "font B"},
                                                     {0x08, "bold"},
                                                     {0x10, "double height"},
                                                     {0x20, "double width"},
                                                     {0x80, "underline"}};
    for (const auto& bit : kBits) {
        if (n & bit.first) modes += (modes.empty() ? "" : ", ") + std::string(bit.second);
    }
    Say(meaning, "print mode", modes.empty() ? "plain" : modes);
}

void CodeTable(const CommandView& c, std::string* meaning) {
    // The leading :: is needed because inside this namespace CodeTable names the function being
    // defined, which hides the struct.
    const ::CodeTable* table = FindCodeTable(At(c, 2));
    Say(meaning, "code table",
        std::to_string(At(c, 2)) + " (" + (table ? table->name : "not on this printer") + ")");
}

void Drawer(const CommandView& c, std::string* meaning) {
    // Bit 0 picks the connector pin, so 0 and '0' mean pin 2, 1 and '1' pin 5. The times are in
    // units of 2 ms: 25 reads as 50 ms.
    Say(meaning, "drawer kick",
        std::string("pin ") + (DigitAt(c, 2) & 1 ? "5" : "2") + ", on " +
            std::to_string(At(c, 3) * 2) + " ms, off " + std::to_string(At(c, 4) * 2) + " ms");
}

void Beep(const CommandView& c, std::string* meaning) {
    // The duration is in units of 100 ms, so 2 and 3 read as "2 times, 300 ms each".
    Say(meaning, "buzzer",
        Count(At(c, 2), "time") + ", " + std::to_string(At(c, 3) * 100) + " ms each");
}

void HeatParameters(const CommandView& c, std::string* meaning) {
    // The dot count is stored in groups of eight less one, the times in units of 10 µs. The
    // parameters 7, 80, 2 read as 64 dots at once, 800 µs, interval 20 µs.
    Say(meaning, "heating",
        std::to_string(8 * (At(c, 2) + 1)) + " dots at once, " + std::to_string(At(c, 3) * 10) +
            " µs, interval " + std::to_string(At(c, 4) * 10) + " µs");
}

void MultiByteEncoding(const CommandView& c, std::string* meaning) {
    static const char* const kEncodings[] = {"GBK", "UTF-8"};
    // Only the values 0 and 1 have names; the digits '0' and '1' do not.
    Say(meaning, "double-byte encoding", Named(At(c, 2), kEncodings));
}

void PageArea(const CommandView& c, std::string* meaning) {
    // Four words follow the prefix: x at 2, y at 4, width at 6 and height at 8.
    Say(meaning, "page area",
        "at " + Position(WordAt(c, 2), WordAt(c, 4)) + ", " + Size(WordAt(c, 6), WordAt(c, 8)));
}

void PageDirection(const CommandView& c, std::string* meaning) {
    static const char* const kDirections[] = {
        "left to right, from the top left", "bottom to top, from the bottom left",
        "right to left, from the bottom right", "top to bottom, from the top right"};
    Say(meaning, "page direction", Named(DigitAt(c, 2), kDirections));
}

void BitImage(const CommandView& c, std::string* meaning) {
    const uint8_t mode = At(c, 2);
    static const char* const kDensities[] = {"single density", "double density"};
    // Bit 0 picks the density and a mode of 32 or more the 24-dot height, so 1 is "8-dot double
    // density" and 33 is "24-dot double density".
    const char* density = kDensities[mode & 1];
    Say(meaning, "bit image",
        std::string(mode >= 32 ? "24-dot " : "8-dot ") + density + ", " +
            Count(WordAt(c, 3), "column"));
}

void TabStops(const CommandView& c, std::string* meaning) {
    std::string columns;
    // Limiting the end to the bytes at hand is what makes the direct indexing in the loop stay
    // inside the buffer. The closing NUL is not a column.
    const size_t end = size_t(std::min<uint64_t>(TerminatedEnd(c), c.available));
    for (size_t i = 2; i < end; ++i) {
        columns += (columns.empty() ? "" : ", ") + std::to_string(c.bytes[i]);
    }
    // 1B 44 08 10 00 gives "columns 8, 16". With only the NUL after the prefix the list is empty,
    // which means all stops are cleared.
    Say(meaning, "tab stops", columns.empty() ? "cleared" : "columns " + columns);
}

void Italic(const CommandView& c, std::string* meaning) {
    // A length of 2 means the command came without a parameter, in the form that simply switches
    // italic on.
    Say(meaning, "italic",
        c.length == 2 ? "on (highlight on some printers)" : OnOff(DigitAt(c, 2) & 1));
}

void FontSelection(const CommandView& c, std::string* meaning) {
    static const char* const kSizes[] = {"A (12 × 24)", "B (9 × 17)", "C"};
    Say(meaning, "character font", Named(DigitAt(c, 2), kSizes));
}

void CharacterSet(const CommandView& c, std::string* meaning) {
    static const char* const kSets[] = {
        "USA",        "France",   "Germany",       "UK",    "Denmark I",
        "Sweden",     "Italy",    "Spain I",       "Japan", "Norway",
        "Denmark II", "Spain II", "Latin America", "Korea", "Slovenia/Croatia",
        "China",      "Vietnam",  "Arabia"};
    Say(meaning, "international character set",
        std::to_string(At(c, 2)) + " (" + Named(At(c, 2), kSets) + ")");
}

void UpsideDown(const CommandView& c, std::string* meaning) {
    Say(meaning, "upside down", OnOff(At(c, 2) & 1));
}

void PeripheralDevice(const CommandView& c, std::string* meaning) {
    Say(meaning, "printer", At(c, 2) & 1 ? "enabled" : "disabled");
}

void Rotation(const CommandView& c, std::string* meaning) {
    // Either of the two low bits turns it on, so 1 and 2 both read as "on".
    Say(meaning, "90° rotation", OnOff(DigitAt(c, 2) & 3));
}

void PaperSensors(const CommandView& c, std::string* meaning) {
    // The first parameter decides what the second means: sensors for 3 and 4, buttons for 5, and a
    // paper type for anything else.
    const int which = DigitAt(c, 2);
    const uint8_t n = At(c, 3);
    std::string sensors;
    // Each sensor has two bits and one of them is enough: 0x01 gives "paper near end", 0x0F gives
    // both names.
    if (n & 0x03) sensors = "paper near end";
    if (n & 0x0C) sensors += (sensors.empty() ? "" : ", ") + std::string("paper end");
    if (sensors.empty()) sensors = "none";
    if (which == 3) {
        Say(meaning, "sensors that signal paper end", sensors);
    } else if (which == 4) {
        Say(meaning, "sensors that stop printing", sensors);
    } else if (which == 5) {
        // A set bit disables the buttons, the reverse of most on/off parameters here.
        Say(meaning, "panel buttons", n & 1 ? "disabled" : "enabled");
    } else {
        Say(meaning, "paper type", std::to_string(n));
    }
}

// ESC Z m n k dL dH data prints the symbol GS Z chose: for QR code m is the version (0
// automatic), n the error correction level (L, M, Q, H or 0-3) and k the module size; for PDF417
// m is the number of columns, n the error correction level and k the rows' height in modules.
void SymbolPrint(const CommandView& c, std::string* meaning) {
    // Without a context PDF417 is assumed, the same symbol a new CommandContext starts with.
    const int symbol = c.context != nullptr ? c.context->SelectedSymbol() : CommandContext::kPdf417;
    const uint8_t m = At(c, 2), n = At(c, 3), k = At(c, 4);
    if (symbol == CommandContext::kQrCode) {
        static const char kLevels[] = "LMQH";
        // strchr would find the string's terminator for n = 0 and give index 4, so 0 is kept out
        // and read as a number below.
        const char* letter = n != 0 ? std::strchr(kLevels, n) : nullptr;
        // 'Q' gives index 2 by its letter and '2' gives 2 as a digit. Larger numbers are held to
        // 3, which keeps the index inside kLevels.
        const int level = letter != nullptr ? int(letter - kLevels) : std::min(DigitAt(c, 3), 3);
        *meaning += "QR code version " + (m == 0 ? std::string("automatic") : std::to_string(m)) +
                    ", level " + kLevels[level] + ", module " + Dots(k) + " ";
    } else if (symbol == CommandContext::kPdf417) {
        *meaning += "PDF417, " + Count(m, "column") + ", error correction level " +
                    std::to_string(n) + ", rows " + std::to_string(k) + " modules high ";
    } else {
        *meaning += "2D symbol " + std::to_string(symbol) + " of GS Z ";
    }
    // The data starts at 7, after the two length bytes at 5 and 6.
    AppendPart(c, 7, c.length, meaning);
}

void KanjiSpacing(const CommandView& c, std::string* meaning) {
    Say(meaning, "double-byte spacing", "left " + Dots(At(c, 2)) + ", right " + Dots(At(c, 3)));
}

void KanjiMode(const CommandView& c, std::string* meaning) {
    const uint8_t n = At(c, 2);
    std::string modes;
    // These bits differ from those of PrintMode: 0x04 is double width here and 0x08 is double
    // height, not bold.
    const std::pair<uint8_t, const char*> kBits[] = {
        {0x04, "double width"}, {0x08, "double height"}, {0x80, "underline"}};
    for (const auto& bit : kBits) {
        if (n & bit.first) modes += (modes.empty() ? "" : ", ") + std::string(bit.second);
    }
    Say(meaning, "double-byte print mode", modes.empty() ? "plain" : modes);
}

void DefineUserCharacter(const CommandView& c, std::string* meaning) {
    char code[8];
    // Two hexadecimal pairs, a space and the terminator take six bytes, so `code` has room for
    // every value.
    std::snprintf(code, sizeof code, "%02X %02X", At(c, 2), At(c, 3));
    Say(meaning, "user character", std::string(code) + ", 24 × 24 dots");
}

void PrintNvImage(const CommandView& c, std::string* meaning) {
    Say(meaning, "print stored image",
        std::to_string(At(c, 2)) + ", " + Named(DigitAt(c, 3), kScaleModes));
}

void KanjiCodeSystem(const CommandView& c, std::string* meaning) {
    static const char* const kSystems[] = {"JIS", "Shift JIS"};
    Say(meaning, "double-byte code system", Named(DigitAt(c, 2), kSystems));
}

void KanjiFont(const CommandView& c, std::string* meaning) {
    // The byte at 6 is a font only when the function byte at 5 is 0x30. For other functions just
    // the number is shown.
    if (At(c, 5) == 0x30) {
        Say(meaning, "double-byte font", Named(DigitAt(c, 6), kFonts));
    } else {
        Say(meaning, "double-byte font", "function " + std::to_string(At(c, 5)));
    }
}

void TextScale(const CommandView& c, std::string* meaning) {
    const uint8_t n = At(c, 2);
    // Width is in bits 4-6 and height in bits 0-2, each stored as the factor less one: 0x21 reads
    // as width ×3, height ×2.
    Say(meaning, "size",
        "width ×" + std::to_string((n >> 4 & 7) + 1) + ", height ×" + std::to_string((n & 7) + 1));
}

void LeftMargin(const CommandView& c, std::string* meaning) {
    Say(meaning, "left margin", Dots(WordAt(c, 2)));
}

void MotionUnit(const CommandView& c, std::string* meaning) {
    const auto unit = [](int n) {
        // 0 asks for the default unit and must not become "1/0 inch"; 203 gives "1/203 inch".
        return n == 0 ? std::string("default") : "1/" + std::to_string(n) + " inch";
    };
    Say(meaning, "motion units", "horizontal " + unit(At(c, 2)) + ", vertical " + unit(At(c, 3)));
}

void PrintAreaWidth(const CommandView& c, std::string* meaning) {
    Say(meaning, "print area width", Dots(WordAt(c, 2)));
}

void CutWithMode(const CommandView& c, std::string* meaning) {
    const uint8_t m = At(c, 2);
    // The modes come in pairs, full cut first and partial second: 0 and 1, 0x30 and 0x31, 0x41 and
    // 0x42, 0x61 and 0x62, 0x67 and 0x68.
    const char* cut = m == 0 || m == 0x30 || m == 0x41 || m == 0x61 || m == 0x67   ? "full"
                      : m == 1 || m == 0x31 || m == 0x42 || m == 0x62 || m == 0x68 ? "partial"
                                                                                   : nullptr;
    if (cut == nullptr) {
        Say(meaning, "cut", "mode " + std::to_string(m) + " (not defined)");
        return;
    }
    std::string what = cut;
    // The feed byte is read only for the modes named here and on the next line. Mode 0x42 with 3
    // gives "partial, feed 3 dots".
    if (m == 0x41 || m == 0x42) what += ", feed " + Dots(At(c, 3));
    if (m == 0x61 || m == 0x62) what += " at the cutting position, then feed " + Dots(At(c, 3));
    if (m == 0x67 || m == 0x68) what += " when the paper reaches the cutting position";
    Say(meaning, "cut", what);
}

void SymbolFunction(const CommandView& c, std::string* meaning) {
    static const char* const kSymbols[] = {"PDF417",      "QR code",          "MaxiCode",
                                           "GS1 DataBar", "composite symbol", "Aztec code",
                                           "Data Matrix"};
    // The symbol and function bytes follow the two length bytes. Symbols are numbered from 0x30,
    // so 0x31 is index 1, "QR code".
    const uint8_t symbol = At(c, 5), function = At(c, 6);
    *meaning += Named(symbol - 0x30, kSymbols) + ": ";
    if (function == 0x50) {
        *meaning += "store ";
        // The byte at 7 is a parameter of the store function, so the symbol's data begins at 8.
        AppendPart(c, 8, c.length, meaning);
        return;
    }
    // Function numbers overlap between symbols: 0x43 is the module size for QR code and the module
    // width for PDF417. The symbol must therefore pick the table first.
    const std::string setting = symbol == 0x31   ? QrSetting(c, function)
                                : symbol == 0x30 ? Pdf417Setting(c, function)
                                                 : "";
    const std::string stored = c.context != nullptr && c.withData ? c.context->Stored(symbol) : "";
    // Without data wanted the phrase stays a bare "print" and does not mention what is stored.
    if (function == 0x51 && !c.withData) {
        *meaning += "print";
        return;
    }
    // The stored text was quoted when the context kept it, so it is appended as it is.
    if (function == 0x51 && !stored.empty()) {
        *meaning += "print " + stored;
        return;
    }
    *meaning += function == 0x51   ? "print the stored data"
                : function == 0x52 ? "send its size"
                : setting.empty()  ? "function " + std::to_string(function)
                                   : setting;
}

void PrintResultRequest(const CommandView& c, std::string* meaning) {
    // Only when both bytes are 0x30 do the next four hold a job number.
    if (At(c, 5) != 0x30 || At(c, 6) != 0x30) {
        Say(meaning, "print-result request", "function " + std::to_string(At(c, 5)));
        return;
    }
    // The job number is two words, low one first: 01 00 02 00 is 1 + 2 × 65536 = 131073. The cast
    // to unsigned comes before the shift, since a high word of 0x8000 or more would overflow a
    // signed int.
    const uint32_t job = uint32_t(WordAt(c, 7)) | uint32_t(WordAt(c, 9)) << 16;
    *meaning += "print-result request, job " + std::to_string(job);
}

void BlackMarkPosition(const CommandView& c, std::string* meaning) {
    static const char* const kWhere[] = {nullptr, "print start", "cutting position"};
    const bool back = DigitAt(c, 6) & 1;
    // Bit 0 of the byte at 6 gives the sign and the word at 7 the distance. Where = 1, back and 20
    // read as "print start -20".
    Say(meaning, "black-mark position",
        Named(At(c, 5), kWhere) + " " + (back ? "-" : "+") + std::to_string(WordAt(c, 7)));
}

void ExtendedFunction(const CommandView& c, std::string* meaning) {
    const uint8_t letter = At(c, 2);
    if (letter == 'L') {
        // The function byte follows three command bytes, two length bytes and the tone byte, hence
        // a header of 5.
        Graphics(c, 5, meaning);
        return;
    }
    static const std::pair<uint8_t, const char*> kFunctions[] = {
        {'A', "test print"},       {'C', "user memory"},   {'D', "real-time commands"},
        {'E', "user setup"},       {'K', "print control"}, {'M', "printer settings"},
        {'N', "character colour"}, {'P', "page mode"},     {'Q', "graphics drawing"}};
    // A letter missing from the table is shown as itself, "GS ( H" for instance. A byte that is
    // not printable ASCII becomes "?" so that it cannot reach the log raw.
    std::string name = std::string("GS ( ") + char(letter >= 0x20 && letter < 0x7F ? letter : '?');
    for (const auto& function : kFunctions) {
        if (function.first == letter) name = function.second;
    }
    // The five bytes taken off are GS, the parenthesis, the letter and the two length bytes.
    Say(meaning, name.c_str(), Count(long(c.length) - 5, "parameter byte"));
}

void BarcodeUnitWidth(const CommandView& c, std::string* meaning) {
    Say(meaning, "barcode module width", Dots(At(c, 2)));
}

void BarcodeHeight(const CommandView& c, std::string* meaning) {
    Say(meaning, "barcode height", Dots(At(c, 2)));
}

void BarcodeTextPosition(const CommandView& c, std::string* meaning) {
    static const char* const kPositions[] = {"none", "above", "below", "above and below"};
    Say(meaning, "barcode text", Named(DigitAt(c, 2), kPositions));
}

void BarcodeTextFont(const CommandView& c, std::string* meaning) {
    Say(meaning, "barcode text font", Named(DigitAt(c, 2), kFonts));
}

void QrByVersion(const CommandView& c, std::string* meaning) {
    const uint8_t given = At(c, 4);
    // The level comes either as a digit from '0' or as a number from 1, so '2' and 3 both give
    // index 2, "Q". 0 counts as the lowest level, and the limit of 3 keeps the index inside
    // "LMQH".
    const int level = std::min(given >= 0x30 ? given - 0x30 : std::max(0, given - 1), 3);
    *meaning += "QR code version " + std::to_string(At(c, 3)) + ", level " + "LMQH"[level] + " ";
    AppendPart(c, 7, c.length, meaning);
}

void Barcode(const CommandView& c, std::string* meaning) {
    const uint8_t type = At(c, 2);
    const char* name = BarcodeName(type);
    *meaning += "barcode ";
    *meaning += *name != '\0' ? name : "type " + std::to_string(type) + " (not defined)";
    *meaning += ' ';
    // Types 0-6 carry no count: their data starts at 3 and runs to a NUL. All other types have a
    // count byte at 3, so data starts at 4 and a NUL within it belongs to it.
    if (type <= 6) {
        AppendPart(c, 3, TerminatedEnd(c), meaning);
    } else {
        AppendPart(c, 4, c.length, meaning);
    }
}

void RuleSegments(const CommandView& c, std::string* meaning) {
    constexpr int kShownSegments = 4;
    std::string segments;
    for (int i = 0; i < At(c, 2) && i < kShownSegments; ++i) {
        // A segment is two words, start and end, so the third one (i = 2) is at 11. Words past the
        // bytes at hand read as 0.
        const size_t at = 3 + 4 * size_t(i);
        segments += (i ? ", " : " ") + std::to_string(WordAt(c, at)) + "-" +
                    std::to_string(WordAt(c, at + 2));
    }
    if (At(c, 2) > kShownSegments) segments += ", …";
    // The full count comes first, then the segments shown: "2 10-50, 60-90". Six segments show
    // four and then "…".
    Say(meaning, "line segments", std::to_string(At(c, 2)) + segments);
}

void VerticalPosition(const CommandView& c, std::string* meaning) {
    Say(meaning, "vertical position", Dots(WordAt(c, 2)) + " from the top of the page");
}

void PaperSensorStatus(const CommandView& c, std::string* meaning) {
    // The nulls leave 0 and 3 without a name.
    static const char* const kWhich[] = {nullptr, "paper sensor", "drawer", nullptr, "ink"};
    Say(meaning, "status request", Named(DigitAt(c, 2), kWhich));
}

void StandardRaster(const CommandView& c, std::string* meaning) {
    const int mode = DigitAt(c, 3);
    *meaning += "raster image " + Size(WordAt(c, 4) * 8, WordAt(c, 6));
    if (mode != 0) *meaning += ", " + Named(mode, kScaleModes);
}

void GraphicsBuffer(const CommandView& c, std::string* meaning) {
    // GS 8 L has a four-byte length where GS ( L has two, which moves the tone byte from 5 to 7.
    Graphics(c, 7, meaning);
}

void Reverse(const CommandView& c, std::string* meaning) {
    Say(meaning, "reverse (white on black)", OnOff(At(c, 2) & 1));
}

void PrinterId(const CommandView& c, std::string* meaning) {
    const uint8_t n = At(c, 2);
    static const char* const kNumbers[] = {nullptr, "model", "type", "firmware version"};
    static const char* const kTexts[] = {"firmware version", "maker", "model name", "serial number",
                                         "double-byte font"};
    // Only '1' to '3' are turned into numbers. DigitAt would not do, since it would also shift the
    // letters 'A' to 'E' tested below.
    const int number = n >= '1' && n <= '3' ? n - '0' : n;
    Say(meaning, "identity request",
        number >= 1 && number <= 3 ? std::string(kNumbers[number]) + " (one byte)"
        : n >= 'A' && n <= 'E'     ? std::string(kTexts[n - 'A']) + " (text)"
                                   : std::to_string(n) + " (not defined)");
}

void PrintDensity(const CommandView& c, std::string* meaning) {
    Say(meaning, "print density",
        std::to_string(At(c, 2)) + " (0 lightest, 4 standard, 8 darkest)");
}

void SymbolSelect(const CommandView& c, std::string* meaning) {
    // The order must agree with kPdf417 (0) and kQrCode (2) in CommandContext, by which
    // SymbolPrint reads the choice.
    static const char* const kSymbols[] = {"PDF417", "Data Matrix", "QR code"};
    Say(meaning, "2D symbol for ESC Z", Named(At(c, 2), kSymbols));
}

void AutomaticStatus(const CommandView& c, std::string* meaning) {
    const uint8_t n = At(c, 2);
    // Listed in the order they are to be read, not by bit value: 0x0F gives "on line, paper,
    // errors, drawer".
    const std::pair<uint8_t, const char*> kBits[] = {
        {0x02, "on line"}, {0x08, "paper"}, {0x04, "errors"}, {0x01, "drawer"}};
    std::string reported;
    for (const auto& bit : kBits) {
        if (n & bit.first) reported += (reported.empty() ? "" : ", ") + std::string(bit.second);
    }
    Say(meaning, "automatic status", reported.empty() ? "off" : reported);
}

void Smoothing(const CommandView& c, std::string* meaning) {
    Say(meaning, "smoothing", OnOff(At(c, 2) & 1));
}

void DownloadedImage(const CommandView& c, std::string* meaning) {
    Say(meaning, "print downloaded image", Named(DigitAt(c, 2), kScaleModes));
}

void MechanismSetting(const CommandView& c, std::string* meaning) {
    // The declared number of parameter bytes decides the meaning: one byte is a density, two are a
    // speed read as a word.
    const int count = WordAt(c, 3);
    if (count == 1) {
        Say(meaning, "print density", std::to_string(At(c, 5)));
    } else if (count == 2) {
        Say(meaning, "print speed", std::to_string(WordAt(c, 5)));
    } else {
        Say(meaning, "mechanism setting", Count(count, "parameter byte"));
    }
}

void RunLengthRow(const CommandView& c, std::string* meaning) {
    *meaning += "raster row, run-length coded in " + Count(long(c.length) - 5, "byte");
}

// The width is a word at 5 but the height a single byte at 7, so a band is at most 255 dots high.
void JbigBand(const CommandView& c, std::string* meaning) {
    *meaning += "JBIG raster band " + Size(WordAt(c, 5), At(c, 7));
}

// The two corners are stored high byte first, unlike the words of most commands here: 01 40 is
// 320.
void Rectangle(const CommandView& c, std::string* meaning) {
    *meaning += "rectangle " + Position(BigWordAt(c, 5), BigWordAt(c, 7)) + "-" +
                Position(BigWordAt(c, 9), BigWordAt(c, 11)) + (At(c, 13) ? ", black" : ", white");
}

void LabelMode(const CommandView& c, std::string* meaning) {
    // A command with no parameter byte after its five leading bytes counts as off.
    Say(meaning, "label mode", OnOff(c.length > 5 && At(c, 5) != 0));
}

void IdentityRequest(const CommandView& c, std::string* meaning) {
    *meaning += "identity check, challenge ";
    // The challenge is the last four bytes, so in a command of 9 bytes it starts at 5. At a length
    // of 4 or less the subtraction is avoided, and 5 lies past the end, which AppendPart shows as
    // "".
    AppendPart(c, c.length > 4 ? size_t(c.length - 4) : 5, c.length, meaning);
}

void DoubleQr(const CommandView& c, std::string* meaning) {
    *meaning += Count(At(c, 2), "QR code") + ", module " + Dots(At(c, 3));
    size_t at = 4;
    // Stops at the first record whose six-byte head is not wholly at hand, since its missing
    // length would read as 0 and show an empty code.
    for (int code = 0; code < At(c, 2) && at + 6 <= c.available; ++code) {
        const size_t length = size_t(BigWordAt(c, at + 2));
        *meaning += code == 0 ? ": " : ", ";
        AppendPart(c, at + 6, at + 6 + length, meaning);
        // The length sits at offset 2 of the record, high byte first. With a first record at 4
        // holding 10 bytes, its data is at 10 to 19 and the next record starts at 20.
        at += 6 + length;
    }
}

void BlackMarkMode(const CommandView& c, std::string* meaning) {
    // The byte at 7 is compared with two fixed codes, 0x44 and 0x66; another value is shown as a
    // number.
    Say(meaning, "black-mark paper",
        At(c, 7) == 0x44   ? "on"
        : At(c, 7) == 0x66 ? "off"
                           : "setting " + std::to_string(At(c, 7)));
}

void BlackMarkFindLength(const CommandView& c, std::string* meaning) {
    Say(meaning, "black-mark search length", std::to_string(WordAt(c, 7)));
}

// The position comes first in the command, at 3 and 5, and the size after it, at 7 and 9; the
// phrase turns them round.
void LabelPageBegin(const CommandView& c, std::string* meaning) {
    *meaning += "label page " + Size(WordAt(c, 7), WordAt(c, 9)) + " at " +
                Position(WordAt(c, 3), WordAt(c, 5));
}

void LabelPagePrint(const CommandView& c, std::string* meaning) {
    *meaning += "print the label page, " + Count(At(c, 3), "copy", "copies");
}

void LabelText(const CommandView& c, std::string* meaning) {
    *meaning += "label text at " + Position(WordAt(c, 3), WordAt(c, 5)) + ", height " +
                Dots(WordAt(c, 7)) + ": ";
    const uint64_t end = TerminatedEnd(c);
    // The text starts at 11. Both the end and the bytes at hand must lie beyond that, or the
    // subtraction below would wrap. The other branch covers an empty text and a missing context
    // with plain quoting.
    if (c.context != nullptr && c.withData && end > 11 && c.available > 11) {
        // Counts only bytes at hand, without the closing NUL when there is one.
        const size_t length = size_t(std::min<uint64_t>(end, c.available)) - 11;
        c.context->Text().AppendLabelText(c.bytes + 11, length, kShownBytes, meaning);
    } else {
        AppendPart(c, 11, end, meaning);
    }
}

void LabelBarcode(const CommandView& c, std::string* meaning) {
    // The type byte at 7 uses the numberings of BarcodeName, whose empty result becomes "of an
    // undefined type".
    const char* name = BarcodeName(At(c, 7));
    *meaning += std::string("label barcode ") + (*name ? name : "of an undefined type") + " at " +
                Position(WordAt(c, 3), WordAt(c, 5)) + ": ";
    // Runs to the closing NUL for every type, unlike Barcode, where only types 0-6 do.
    AppendPart(c, 11, TerminatedEnd(c), meaning);
}

// Only size and place are told; the dots themselves are not shown.
void LabelBitmap(const CommandView& c, std::string* meaning) {
    *meaning += "label bitmap " + Size(WordAt(c, 7), WordAt(c, 9)) + " at " +
                Position(WordAt(c, 3), WordAt(c, 5));
}

}  // namespace CommandMeanings
