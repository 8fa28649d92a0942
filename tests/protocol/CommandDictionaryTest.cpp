// The command dictionary: every row reached by its own bytes, named, measured, and its
// parameters read as the command references of the common command set give them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "CommandContext.h"
#include "CommandSet.h"

namespace {

// One command as the printer receives it, with what the dictionary must say of it. Both tests run
// over these rows, and the first also demands that the rows together reach the whole dictionary,
// so a command added there needs a row here.
struct DictionaryCase {
    // May hold zero bytes, so it is passed on by data and size, not as a zero-terminated text. It
    // can be longer than the command, as in 10 7F, where the command ends after the first byte.
    std::string bytes;
    // Empty for plain text and for an unknown control byte, which have no command name. An unknown
    // command keeps its prefix: ESC, GS or SUB.
    const char* mnemonic;
    // What the command says it takes, not how many bytes are given. The GS ( row that stores
    // graphics gives 15 bytes, but its length field 0B 00 announces 11 after the first five, so 16
    // is expected. For 10 7F it is 1, which leaves 7F to be read as the start of what follows.
    uint64_t length;
    // The full wording, compared character by character, so a change of phrase in the dictionary
    // has to be made here too. It also labels the row in a failure message.
    const char* meaning;
};

// Builds a string from byte values. Zeros are kept, where a string made from a plain literal would
// end at the first one. Taking int lets values above 0x7F be written without a cast; they should
// stay within 0 to 255, since the conversion to char keeps just the low eight bits.
std::string B(std::initializer_list<int> bytes) {
    std::string text;
    for (int byte : bytes) text += char(byte);
    return text;
}

// 24 characters long, and the row that stores it depends on that: its length field 1B 00 is 27,
// the text plus the three bytes 31 50 30, and the whole command is 5 + 27 = 32 bytes. A text of
// another length needs both numbers changed.
const std::string kQrData = "https://example.com/r/42";

std::vector<DictionaryCase> Cases() {
    // Lengths come about in several ways. Some commands are fixed; GS V takes one more byte when
    // its mode is 41 hex. Others follow from a size: the ESC * row has 2 columns of 3 bytes after
    // a 5-byte head, 11 in all, and FS 2 has 24 × 24 / 8 = 72 bytes after its first four. GS k has
    // two forms: type 49 hex is followed by a count, giving 4 + 9 = 13, while type 04 runs up to a
    // zero that counts too, giving 3 + 4 + 1 = 8.
    return {
        {"Hello", "", 5, "\"Hello\""},
        {B({0x01}), "", 1, "unknown control byte"},
        {B({0x0A}), "LF", 1, "line feed"},
        {B({0x0D}), "CR", 1, "carriage return"},
        {B({0x09}), "HT", 1, "tab"},
        {B({0x0C}), "FF", 1, "form feed"},
        {B({0x10, 0x04, 0x01}), "DLE EOT", 3, "real-time status request: printer"},
        {B({0x10, 0x04, 0x04}), "DLE EOT", 3, "real-time status request: paper roll sensor"},
        {B({0x10, 0x05, 0x02}), "DLE ENQ", 3,
         "real-time request: recover from the error, buffers cleared"},
        {B({0x10, 0x14, 0x01, 0x00, 0x05}), "DLE DC4", 5, "unknown DLE DC4 command"},
        {B({0x10, 0x7F}), "DLE", 1, "unknown DLE command"},
        {B({0x1B, 0x40}), "ESC @", 2, "reset"},
        {B({0x1B, 0x64, 0x03}), "ESC d", 3, "print and feed: 3 lines"},
        {B({0x1B, 0x4A, 0x18}), "ESC J", 3, "print and feed: 24 dots"},
        {B({0x1B, 0x69}), "ESC i", 2, "full cut"},
        {B({0x1B, 0x6D}), "ESC m", 2, "partial cut"},
        {B({0x1B, 0x61, 0x01}), "ESC a", 3, "alignment: centre"},
        {B({0x1B, 0x61, 0x32}), "ESC a", 3, "alignment: right"},
        {B({0x1B, 0x61, 0x07}), "ESC a", 3, "alignment: 7 (not defined)"},
        {B({0x1B, 0x24, 0x2C, 0x01}), "ESC $", 4, "position: 300 dots from the left margin"},
        {B({0x1B, 0x5C, 0xE8, 0xFF}), "ESC \\", 4, "position: -24 dots"},
        {B({0x1B, 0x33, 0x1E}), "ESC 3", 3, "line height: 30 dots"},
        {B({0x1B, 0x32}), "ESC 2", 2, "line height: default (1/6 inch)"},
        {B({0x1B, 0x45, 0x01}), "ESC E", 3, "bold: on"},
        {B({0x1B, 0x47, 0x00}), "ESC G", 3, "double strike: off"},
        {B({0x1B, 0x2D, 0x32}), "ESC -", 3, "underline: 2 dots"},
        {B({0x1B, 0x20, 0x01}), "ESC SP", 3, "right spacing: 1 dot"},
        {B({0x1B, 0x21, 0x18}), "ESC !", 3, "print mode: bold, double height"},
        {B({0x1B, 0x21, 0x00}), "ESC !", 3, "print mode: plain"},
        {B({0x1B, 0x74, 0x10}), "ESC t", 3, "code table: 16 (WPC1252)"},
        {B({0x1B, 0x74, 0x63}), "ESC t", 3, "code table: 99 (not on this printer)"},
        {B({0x1B, 0x70, 0x00, 0x32, 0x64}), "ESC p", 5,
         "drawer kick: pin 2, on 100 ms, off 200 ms"},
        {B({0x1B, 0x42, 0x03, 0x01}), "ESC B", 4, "buzzer: 3 times, 100 ms each"},
        {B({0x1B, 0x37, 0x07, 0x50, 0x02}), "ESC 7", 5,
         "heating: 64 dots at once, 800 µs, interval 20 µs"},
        {B({0x1B, 0x39, 0x01}), "ESC 9", 3, "double-byte encoding: UTF-8"},
        {B({0x1B, 0x4C}), "ESC L", 2, "page mode"},
        {B({0x1B, 0x53}), "ESC S", 2, "standard mode"},
        {B({0x1B, 0x57, 0x00, 0x00, 0x10, 0x00, 0x80, 0x01, 0x20, 0x03}), "ESC W", 10,
         "page area: at (0, 16), 384 × 800 dots"},
        {B({0x1B, 0x54, 0x31}), "ESC T", 3, "page direction: bottom to top, from the bottom left"},
        {B({0x1B, 0x0C}), "ESC FF", 2, "print page"},
        {B({0x1B, 0x2A, 0x21, 0x02, 0x00, 1, 2, 3, 4, 5, 6}), "ESC *", 11,
         "bit image: 24-dot double density, 2 columns"},
        {B({0x1B, 0x44, 0x08, 0x10, 0x00}), "ESC D", 5, "tab stops: columns 8, 16"},
        {B({0x1B, 0x44, 0x00}), "ESC D", 3, "tab stops: cleared"},
        {B({0x1B, 0x34, 0x01}), "ESC 4", 3, "italic: on"},
        {B({0x1B, 0x35}), "ESC 5", 2, "italic off (vendor extra)"},
        {B({0x1B, 0x28, 0x41, 0x02, 0x00, 0x30, 0x31}), "ESC (", 7, "unknown ESC ( function"},
        {B({0x1B, 0x4D, 0x31}), "ESC M", 3, "character font: B (9 × 17)"},
        {B({0x1B, 0x52, 0x02}), "ESC R", 3, "international character set: 2 (Germany)"},
        {B({0x1B, 0x7B, 0x01}), "ESC {", 3, "upside down: on"},
        {B({0x1B, 0x3D, 0x01}), "ESC =", 3, "printer: enabled"},
        {B({0x1B, 0x56, 0x01}), "ESC V", 3, "90° rotation: on"},
        {B({0x1B, 0x63, 0x34, 0x01}), "ESC c", 4, "sensors that stop printing: paper near end"},
        {B({0x1B, 0x63, 0x35, 0x01}), "ESC c", 4, "panel buttons: disabled"},
        {B({0x1B, 0x5A, 0x00, 0x05, 0x03, 0x02, 0x00}) + "AB", "ESC Z", 9,
         "PDF417, 0 columns, error correction level 5, rows 3 modules high \"AB\""},
        {B({0x1B, 0x8F}), "ESC", 2, "unknown ESC command"},
        {B({0x1C, 0x26}), "FS &", 2, "double-byte mode on"},
        {B({0x1C, 0x2E}), "FS .", 2, "double-byte mode off"},
        {B({0x1C, 0x2D, 0x01}), "FS -", 3, "underline: 1 dot"},
        {B({0x1C, 0x53, 0x02, 0x03}), "FS S", 4, "double-byte spacing: left 2 dots, right 3 dots"},
        {B({0x1C, 0x21, 0x0C}), "FS !", 3, "double-byte print mode: double width, double height"},
        {B({0x1C, 0x32, 0xFE, 0xA1}) + std::string(72, '\0'), "FS 2", 76,
         "user character: FE A1, 24 × 24 dots"},
        {B({0x1C, 0x70, 0x01, 0x03}), "FS p", 4, "print stored image: 1, quadruple"},
        {B({0x1C, 0x43, 0x01}), "FS C", 3, "double-byte code system: Shift JIS"},
        {B({0x1C, 0x28, 0x41, 0x02, 0x00, 0x30, 0x31}), "FS ( A", 7, "double-byte font: B"},
        {B({0x1C, 0x28, 0x43, 0x01, 0x00, 0x30}), "FS (", 6, "unknown FS ( function"},
        {B({0x1C, 0x7E}), "FS", 2, "unknown FS command"},
        {B({0x1D, 0x21, 0x10}), "GS !", 3, "size: width ×2, height ×1"},
        {B({0x1D, 0x4C, 0x10, 0x00}), "GS L", 4, "left margin: 16 dots"},
        {B({0x1D, 0x50, 0xCB, 0x00}), "GS P", 4,
         "motion units: horizontal 1/203 inch, vertical default"},
        {B({0x1D, 0x57, 0x80, 0x01}), "GS W", 4, "print area width: 384 dots"},
        {B({0x1D, 0x0C}), "GS FF", 2, "find black mark"},
        {B({0x1D, 0x56, 0x01}), "GS V", 3, "cut: partial"},
        {B({0x1D, 0x56, 0x41, 0x03}), "GS V", 4, "cut: full, feed 3 dots"},
        {B({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43, 0x06}), "GS ( k", 8,
         "QR code: module 6 dots"},
        {B({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x45, 0x31}), "GS ( k", 8,
         "QR code: error correction M (15%)"},
        {B({0x1D, 0x28, 0x6B, 0x04, 0x00, 0x31, 0x41, 0x32, 0x00}), "GS ( k", 9,
         "QR code: model 2"},
        {B({0x1D, 0x28, 0x6B, 0x1B, 0x00, 0x31, 0x50, 0x30}) + kQrData, "GS ( k", 32,
         "QR code: store \"https://example.com/r/42\""},
        {B({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30}), "GS ( k", 8,
         "QR code: print the stored data"},
        {B({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x41, 0x00}), "GS ( k", 8,
         "PDF417: columns 0 (automatic)"},
        {B({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x36, 0x51, 0x30}), "GS ( k", 8,
         "Data Matrix: print the stored data"},
        {B({0x1D, 0x28, 0x48, 0x06, 0x00, 0x30, 0x30, 0xD2, 0x04, 0x00, 0x00}), "GS ( H", 11,
         "print-result request, job 1234"},
        {B({0x1D, 0x28, 0x46, 0x04, 0x00, 0x02, 0x31, 0x18, 0x00}), "GS ( F", 9,
         "black-mark position: cutting position -24"},
        {B({0x1D, 0x28, 0x4C, 0x0B, 0x00, 0x30, 0x70, 0x30, 0x01, 0x02, 0x31, 0x80, 0x01, 0xC8,
            0x00}),
         "GS (", 16, "graphics: store 384 × 200 dots, double height"},
        {B({0x1D, 0x28, 0x41, 0x02, 0x00, 0x00, 0x02}), "GS (", 7, "test print: 2 parameter bytes"},
        {B({0x1D, 0x77, 0x02}), "GS w", 3, "barcode module width: 2 dots"},
        {B({0x1D, 0x68, 0x50}), "GS h", 3, "barcode height: 80 dots"},
        {B({0x1D, 0x48, 0x32}), "GS H", 3, "barcode text: below"},
        {B({0x1D, 0x66, 0x01}), "GS f", 3, "barcode text font: B"},
        {B({0x1D, 0x6B, 0x61, 0x04, 0x02, 0x03, 0x00}) + "abc", "GS k a", 10,
         "QR code version 4, level M \"abc\""},
        {B({0x1D, 0x6B, 0x49, 0x09}) + "No.123456", "GS k", 13, "barcode CODE128 \"No.123456\""},
        {B({0x1D, 0x6B, 0x04}) + "AB12" + B({0x00}), "GS k", 8, "barcode CODE39 \"AB12\""},
        {B({0x1D, 0x27, 0x02, 0x00, 0x00, 0x64, 0x00, 0xC8, 0x00, 0x7F, 0x01}), "GS '", 11,
         "line segments: 2 0-100, 200-383"},
        {B({0x1D, 0x24, 0x40, 0x00}), "GS $", 4,
         "vertical position: 64 dots from the top of the page"},
        {B({0x1D, 0x72, 0x01}), "GS r", 3, "status request: paper sensor"},
        {B({0x1D, 0x76, 0x30, 0x00, 0x01, 0x00, 0x02, 0x00, 0xFF, 0x00}), "GS v 0", 10,
         "raster image 8 × 2 dots"},
        {B({0x1D, 0x38, 0x4C, 0x02, 0x00, 0x00, 0x00, 0x30, 0x02}), "GS 8 L", 9,
         "graphics: print the stored graphics"},
        {B({0x1D, 0x42, 0x01}), "GS B", 3, "reverse (white on black): on"},
        {B({0x1D, 0x49, 0x43}), "GS I", 3, "identity request: model name (text)"},
        {B({0x1D, 0x49, 0x01}), "GS I", 3, "identity request: model (one byte)"},
        {B({0x1D, 0x7C, 0x04}), "GS |", 3, "print density: 4 (0 lightest, 4 standard, 8 darkest)"},
        {B({0x1D, 0x5A, 0x02}), "GS Z", 3, "2D symbol for ESC Z: QR code"},
        {B({0x1D, 0x61, 0x0F}), "GS a", 3, "automatic status: on line, paper, errors, drawer"},
        {B({0x1D, 0x61, 0x00}), "GS a", 3, "automatic status: off"},
        {B({0x1D, 0x62, 0x01}), "GS b", 3, "smoothing: on"},
        {B({0x1D, 0x2F, 0x01}), "GS /", 3, "print downloaded image: double width"},
        {B({0x1D, 0x99}), "GS", 2, "unknown GS command"},
        {B({0x1F, 0x28, 0x73, 0x01, 0x00, 0x05}), "US ( s", 6, "print density: 5"},
        {B({0x1F, 0x28, 0x73, 0x02, 0x00, 0x2C, 0x01}), "US ( s", 7, "print speed: 300"},
        {B({0x1F, 0x28, 0x50, 0x03, 0x00, 0x01, 0x02, 0x03}), "US ( P", 8,
         "raster row, run-length coded in 3 bytes"},
        {B({0x1F, 0x28, 0x4A, 0x05, 0x00, 0x80, 0x01, 0x18, 0x00, 0x00}), "US ( J", 10,
         "JBIG raster band 384 × 24 dots"},
        {B({0x1F, 0x28, 0x52, 0x0A, 0x00, 0x00, 0x0A, 0x00, 0x14, 0x00, 0x64, 0x00, 0xC8, 0x01,
            0x01}),
         "US ( R", 15, "rectangle (10, 20)-(100, 200), black"},
        {B({0x1F, 0x28, 0x4C, 0x01, 0x00, 0x31}), "US ( L", 6, "label mode: on"},
        {B({0x1F, 0x28, 0x49, 0x0F, 0x00}) + "CORVANTA-ID1234", "US ( I", 20,
         "identity check, challenge \"1234\""},
        {B({0x1F, 0x28, 0x58, 0x00, 0x00}), "US (", 5, "unknown US ( function"},
        {B({0x1F, 0x51, 0x02, 0x03, 0x00, 0x00, 0x00, 0x01, 0x31, 0x00}) + "A" +
             B({0x00, 0xC8, 0x00, 0x02, 0x31, 0x00}) + "BC",
         "US Q", 19, "2 QR codes, module 3 dots: \"A\", \"BC\""},
        {B({0x1F, 0x1B, 0x1F, 0x80, 0x04, 0x05, 0x06, 0x44}), "US ESC", 8, "black-mark paper: on"},
        {B({0x1F, 0x1B, 0x1F, 0x81, 0x04, 0x05, 0x06, 0x20, 0x01}), "US ESC", 9,
         "black-mark search length: 288"},
        {B({0x1F, 0x1B, 0x1F, 0x90}), "US ESC", 4, "unknown US ESC command"},
        {B({0x1F, 0x63}), "US c", 2, "calibrate label"},
        {B({0x1F, 0x7A}), "US", 2, "unknown US command"},
        {B({0x1A, 0x5B, 0x01, 0x00, 0x00, 0x00, 0x00, 0x80, 0x01, 0xF0, 0x00, 0x00}), "SUB [", 12,
         "label page 384 × 240 dots at (0, 0)"},
        {B({0x1A, 0x5D, 0x00}), "SUB ]", 3, "label page end"},
        {B({0x1A, 0x4F, 0x01, 0x02}), "SUB O", 4, "print the label page, 2 copies"},
        {B({0x1A, 0x54, 0x01, 0x0A, 0x00, 0x14, 0x00, 0x18, 0x00, 0x00, 0x00}) + "Tea" + B({0x00}),
         "SUB T", 15, "label text at (10, 20), height 24 dots: \"Tea\""},
        {B({0x1A, 0x30, 0x00, 0x0A, 0x00, 0x14, 0x00, 0x49, 0x40, 0x02, 0x00}) + "X1" + B({0x00}),
         "SUB 0", 14, "label barcode CODE128 at (10, 20): \"X1\""},
        {B({0x1A, 0x21, 0x01, 0x00, 0x00, 0x05, 0x00, 0x08, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF}),
         "SUB !", 14, "label bitmap 8 × 1 dots at (0, 5)"},
        {B({0x1A, 0x0C, 0x00}), "SUB FF", 3, "feed label"},
        {B({0x1A, 0x77}), "SUB", 2, "unknown SUB command"},
        {B({0x12, 0x54}), "DC2 T", 2, "self-test page"},
        {B({0x12, 0x01}), "DC2", 1, "unknown DC2 command"},
    };
}

TEST(CommandDictionary, EveryRowIsReachedByItsBytesNamedMeasuredAndItsParametersRead) {
    // Holds addresses, not names, so MeasureCommand has to return pointers into the same table
    // that PrinterCommands() gives out. Specs copied on the way would look unreached in the last
    // loop.
    std::set<const CommandSpec*> reached;
    // One context serves all the rows here, so if describing a command changes it, the order of
    // the rows matters. GS Z, which chooses the symbol for ESC Z, stands after the ESC Z row that
    // expects PDF417. The next test makes a new context for each row.
    CommandContext context;
    for (const DictionaryCase& c : Cases()) {
        SCOPED_TRACE(c.meaning);
        // Read as unsigned, so that bytes from 0x80 up are not taken for negative numbers where
        // char is signed.
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
        // The spec is used below without a null check. That holds for plain text and unknown
        // commands as well: they are expected to lead to specs of their own, with a name and a
        // meaning.
        const CommandMeasure measure = MeasureCommand(bytes, c.bytes.size());
        reached.insert(measure.spec);
        EXPECT_STREQ(measure.spec->mnemonic, c.mnemonic);
        // The table has no column for the name, so it is only required to be there; its wording
        // shows indirectly, through the parameters checked in the next test.
        EXPECT_FALSE(measure.spec->name.empty());
        EXPECT_EQ(measure.length, c.length);
        std::string meaning;
        // Gets both the bytes at hand and the measured length, because the two can differ either
        // way: 2 given and 1 measured for 10 7F, 15 given and 16 measured for the stored graphics.
        DescribeCommand(*measure.spec, {bytes, c.bytes.size(), measure.length, &context}, &meaning);
        EXPECT_EQ(meaning, c.meaning);
    }
    // The check in the other direction: the loop above shows that the rows are read correctly,
    // this one that no spec was left out. A set counts 0 or 1, so two rows for one spec, such as
    // the two DLE EOT requests, do no harm.
    for (const CommandSpec& spec : PrinterCommands()) {
        EXPECT_EQ(reached.count(&spec), 1u) << spec.name << " is reached by no case";
    }
}

// For a line that names the command already (the virtual printer's log), the meaning less the
// words of the name: the rest of the trace's words, never other ones.
TEST(CommandDictionary, TheParametersAreTheMeaningLessWhatTheNameSays) {
    for (const DictionaryCase& c : Cases()) {
        SCOPED_TRACE(c.meaning);
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
        const CommandMeasure measure = MeasureCommand(bytes, c.bytes.size());
        // New for each row, so no parameter text can depend on the commands described before it.
        CommandContext context;
        const std::string parameters =
            DescribeParameters(*measure.spec, {bytes, c.bytes.size(), measure.length, &context});
        const std::string meaning = c.meaning;
        // Compares the parameters with the same number of characters at the end of the meaning:
        // "centre" has 6, "alignment: centre" has 17, so the comparison starts at 11. The min
        // keeps the unsigned subtraction from wrapping when the parameters are the longer text;
        // substr then starts at 0 and the test fails normally instead of throwing. An empty text
        // passes here, which is why exact results are listed further down.
        EXPECT_EQ(meaning.substr(meaning.size() - std::min(meaning.size(), parameters.size())),
                  parameters);
        // A spec without a meaning of its own has nothing to add to its name, so anything returned
        // here would be a repetition.
        if (measure.spec->meaning == nullptr) EXPECT_EQ(parameters, "");
    }
    // Exact results, since the suffix check above would also accept a text cut too short. They fix
    // how much of the label goes: "alignment:" is dropped, but "QR code:" is kept.
    const struct {
        std::string bytes;
        // Whether quoted data stays in the text. The loop above leaves this member out and so
        // takes its default. With false the result need not be an ending of the meaning: CODE128
        // without its "A12" is not, so such cases can be tested only by an exact text.
        bool withData;
        const char* parameters;
    } cases[] = {
        {B({0x1B, 0x61, 0x01}), true, "centre"},
        {B({0x1D, 0x48, 0x32}), true, "below"},  // of "barcode text: below"
        {B({0x1B, 0x40}), true, ""},
        // A label that says more than the row's title stays.
        {B({0x1D, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43, 0x04}), true, "QR code: module 4 dots"},
        {B({0x1B, 0x3D, 0x01}), true, "printer: enabled"},
        // Without the data, for a line that gives it whole after the meaning.
        {B({0x1D, 0x6B, 0x49, 0x03}) + "A12", true, "CODE128 \"A12\""},
        {B({0x1D, 0x6B, 0x49, 0x03}) + "A12", false, "CODE128"},
        {B({0x1A, 0x54, 0x00, 0x0A, 0x00, 0x14, 0x00, 0x18, 0x00, 0x00, 0x00}) + "Tea" + B({0}),
         false, "at (10, 20), height 24 dots"},
    };
    // Measures the command first, as both loops above do, because the description needs the spec
    // and length found there. The label text row shows why: its 15 bytes include the closing zero
    // after Tea, which belongs to the command but not to the text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parameters);
        const auto* bytes = reinterpret_cast<const uint8_t*>(c.bytes.data());
        const CommandMeasure measure = MeasureCommand(bytes, c.bytes.size());
        CommandContext context;
        EXPECT_EQ(DescribeParameters(*measure.spec,
                                     {bytes, c.bytes.size(), measure.length, &context, c.withData}),
                  c.parameters);
    }
}

}  // namespace
