/*
 * Describes the printer's character tables and builds the map from byte to Unicode for one of
 * them. FindCodeTable looks a table up by its number, and CodePoints fills 256 entries in layers:
 * ASCII, then iconv's reading of the upper half, then fixed cells that override iconv. The layers
 * must keep that order, or iconv's result would overwrite the fixed cells.
 */
#include "CodeTables.h"

#include <iconv.h>

namespace {

// The numbers have gaps (11 follows 5), so a table is found by searching, not by index.
constexpr CodeTable kTables[] = {
    {0, "PC437", "CP437"},
    {1, "Katakana", "SHIFT_JIS"},
    {2, "PC850", "CP850"},
    {3, "PC860", "CP860"},
    {4, "PC863", "CP863"},
    {5, "PC865", "CP865"},
    {11, "PC851", "CP851"},
    {13, "PC857", "CP857"},
    {14, "PC737", "CP737"},
    {15, "ISO8859-7", "ISO-8859-7"},
    {16, "WPC1252", "CP1252"},
    {17, "PC866", "CP866"},
    {18, "PC852", "CP852"},
    {19, "PC858", "CP858"},
    {21, "Thai character code 11", "TIS-620"},
    {33, "WPC775", "CP775"},
    {34, "PC855", "CP855"},
    {36, "PC862", "CP862"},
    {37, "PC864", "CP864"},
    {38, "PC869", "CP869"},
    {39, "ISO8859-2", "ISO-8859-2"},
    {40, "ISO8859-15", "ISO-8859-15"},
    {44, "PC1125", "CP1125"},
    {45, "WPC1250", "CP1250"},
    {46, "WPC1251", "CP1251"},
    {47, "WPC1253", "CP1253"},
    {48, "WPC1254", "CP1254"},
    {49, "WPC1255", "CP1255"},
    {50, "WPC1256", "CP1256"},
    {51, "WPC1257", "CP1257"},
    {52, "WPC1258", "CP1258"},
};

constexpr char32_t kReplacement = U'\uFFFD';

// The Katakana table's block and box-drawing characters at 0x80-0x9F, which Shift JIS lacks
// (receipt encoders draw rules with them).
constexpr char32_t kKatakanaGraphics[] = U"▁▂▃▄▅▆▇█▏▎▍▌▋▊▉┼┴┬┤├▔─│▕┌┐└┘╭╮╰╯";

// The euro sign that the euro-updated forms of these tables put in a cell the original left
// empty (IBM's CCSID 9049 for PC857, CCSID 17248 for PC864); printers print those forms.
struct EuroCell {
    int table;
    int byte;
};
constexpr EuroCell kEuroCells[] = {{13, 0xD5}, {37, 0xA7}};

}  // namespace

const CodeTable* FindCodeTable(int number) {
    for (const CodeTable& table : kTables) {
        if (table.number == number) return &table;
    }
    return nullptr;
}

std::array<char32_t, 256> CodePoints(const CodeTable& table) {
    std::array<char32_t, 256> codes{};
    for (int byte = 0; byte < 0x80; ++byte) codes[byte] = char32_t(byte);
    // UTF-32LE writes no byte order mark, so one character is exactly four bytes; reading them as
    // a char32_t needs a little-endian machine.
    iconv_t converter = iconv_open("UTF-32LE", table.charset);
    for (int byte = 0x80; byte < 0x100; ++byte) {
        codes[byte] = kReplacement;
        // Without a converter for the charset, the upper half stays U+FFFD apart from the fixed
        // cells.
        if (converter == iconv_t(-1)) continue;
        char in = char(byte);
        char32_t code = 0;
        char* inPointer = &in;
        size_t inLeft = 1;
        char* outPointer = reinterpret_cast<char*>(&code);
        size_t outLeft = sizeof code;
        // Clears the state the last byte may have left, such as a Shift JIS lead byte, so each
        // byte is converted alone.
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        // Success alone is not enough: a converter may accept a byte and write nothing yet.
        if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) != size_t(-1) &&
            outLeft == 0) {
            codes[byte] = code;
        }
    }
    if (converter != iconv_t(-1)) iconv_close(converter);
    for (const EuroCell& cell : kEuroCells) {
        if (cell.table == table.number) codes[cell.byte] = U'\u20AC';
    }
    if (table.number == 1) {
        // 95h takes index 21, the horizontal line.
        for (int byte = 0x80; byte < 0xA0; ++byte) codes[byte] = kKatakanaGraphics[byte - 0x80];
    }
    return codes;
}
