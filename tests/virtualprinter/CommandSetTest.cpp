// The virtual printer's command set: every row is reached by its own bytes, measured, named and
// handled; commands other encoders send are skipped by their real length; the code tables of ESC t;
// the text styles other encoders use.
#include <gtest/gtest.h>

#include <set>

#include "CommandSet.h"
#include "VirtualPrinterSupport.h"

namespace {

std::string PrefixOf(const CommandSpec& spec) {
    return std::string(reinterpret_cast<const char*>(spec.prefix), spec.prefixLength);
}

// The row's prefix followed by zero bytes: enough for every length rule to tell.
std::string SampleOf(const CommandSpec& spec) {
    if (spec.prefixLength == 0) return spec.family == CommandFamily::Text ? "A" : "\x01";
    return PrefixOf(spec) + std::string(16, '\0');
}

TEST(CommandSet, EveryRowIsReachedMeasuredNamedAndHandled) {
    std::set<std::string> prefixes;
    for (const CommandSpec& spec : PrinterCommands()) {
        SCOPED_TRACE(spec.name);
        EXPECT_TRUE(prefixes.insert(PrefixOf(spec) + char(spec.family)).second) << "twice";
        EXPECT_NE(std::string(spec.name), "");
        EXPECT_TRUE(VirtualPrinter::Handles(spec.id));
        const std::string sample = SampleOf(spec);
        const auto* bytes = reinterpret_cast<const uint8_t*>(sample.data());
        const CommandMeasure measure = MeasureCommand(bytes, sample.size());
        EXPECT_EQ(measure.spec, &spec);
        EXPECT_GE(measure.length, std::max<uint64_t>(spec.prefixLength, 1));
        // A prefix cut short waits for its next byte instead of being taken for another command.
        for (size_t cut = 1; cut < spec.prefixLength; ++cut) {
            EXPECT_EQ(MeasureCommand(bytes, cut).length, 0u) << cut << " bytes";
        }
        if (measure.length > sample.size()) continue;  // its data would follow
        MemoryPrinter printer;
        printer.Print(sample);
        EXPECT_TRUE(printer.Logged(spec.name));
    }
}

// Commands the common ESC/POS encoders send that this printer only notes: each takes exactly its
// own bytes, so the text around it prints as if it were not there.
TEST(CommandSet, CommandsOfOtherEncodersAreSkippedByTheirLength) {
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"GS W print area width", std::string("\x1D\x57\x40\x02", 4)},
        {"FS C double-byte code system", std::string("\x1C\x43\x01", 3)},
        {"ESC D tab stops", std::string("\x1B\x44\x08\x10\x18\x00", 6)},
        {"ESC 4 italic (vendor extra)", std::string("\x1B\x34\x01", 3)},
        {"ESC 4 italic (vendor extra)", std::string("\x1B\x34", 2)},
        {"ESC 5 italic off (vendor extra)", std::string("\x1B\x35", 2)},
        {"FS ( A double-byte character font", std::string("\x1C\x28\x41\x02\x00\x30\x00", 7)},
        {"GS B reverse (white on black)", std::string("\x1D\x42\x00", 3)},
        {"ESC { upside down", std::string("\x1B\x7B\x00", 3)},
        {"ESC c paper sensors and panel", std::string("\x1B\x63\x33\x00", 4)},
        {"ESC c paper sensors and panel", std::string("\x1B\x63\x34\x01", 4)},
        {"ESC c paper sensors and panel", std::string("\x1B\x63\x35\x00", 4)},
        {"GS | print density", std::string("\x1D\x7C\x04", 3)},
        {"GS Z 2D symbol for ESC Z", std::string("\x1D\x5A\x02", 3)},
        // A symbol this printer does not make (Data Matrix) is skipped by its length.
        {"ESC Z 2D symbol", std::string("\x1D\x5A\x01\x1B\x5A\x00\x00\x04\x03\x00XYZ", 13)},
        {"GS I identity request", std::string("\x1D\x49\x41", 3)},
    };
    MemoryPrinter plain;
    const MonoCanvas expected = plain.Render("TOTAL 12.50\nthanks\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPrinter printer;
        const MonoCanvas paper = printer.Render("TOTAL 12.50\n" + c.bytes + "thanks\n");
        EXPECT_TRUE(SameDots(paper, expected));
        EXPECT_TRUE(printer.Logged(c.name));
        EXPECT_FALSE(printer.Logged("unknown"));
    }
}

}  // namespace

namespace {

// ESC t selects the table single-byte text is read in, as the encoders of other languages use it.
TEST(CodeTables, EscTPrintsEachTablesCharacters) {
    const struct {
        int table;
        char byte;
        const char* printed;
    } cases[] = {
        {0, '\xC4', "\"─\""},  {0, '\x9C', "\"£\""},  {1, '\xB1', "\"ｱ\""},  {2, '\x82', "\"é\""},
        {3, '\x84', "\"ã\""},  {4, '\x84', "\"Â\""},  {5, '\x9B', "\"ø\""},  {14, '\x80', "\"Α\""},
        {16, '\x80', "\"€\""}, {17, '\x80', "\"А\""}, {18, '\xA5', "\"ą\""}, {19, '\xD5', "\"€\""},
        {1, '\x95', "\"─\""},  {13, '\xD5', "\"€\""}, {37, '\xA7', "\"€\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.printed);
        MemoryPrinter printer;
        printer.Render("\x1B\x74" + std::string(1, char(c.table)) + c.byte + "\n");
        EXPECT_TRUE(printer.Logged(c.printed));
        EXPECT_TRUE(printer.Logged("single-byte text"));
        // What the text file says is what the log and the paper say.
        const std::string printed = c.printed;
        EXPECT_EQ(printer.jobs.texts.back(), printed.substr(1, printed.size() - 2) + "\n");
    }
}

// GS1 data that cannot be encoded is refused with its reason, and only the refusal's note is
// printed for it.
TEST(Gs1Data, DataWithoutItsIdentifiersOrWithFunctionsOutOfPlaceIsRefused) {
    const struct {
        char type;
        std::string data;
        const char* said;  // the note, or "" when the symbol prints
    } cases[] = {
        {'\x4A', "(01)09501101530003{3", "FNC3 has no place in GS1 data"},
        {'\x4E', "(01)09501101530003{4", "\"{4\" is not a function character here"},
        {'\x4A', "(01)09501101530003{x", "\"{x\" is not a function character here"},
        {'\x4A', "(01)09501101530003{", "ends in the middle of a \"{\" pair"},
        {'\x4A', "AB0109501101530003", "does not start with an application identifier"},
        {'\x4A', "(01)0950110153000", "not printed"},  // a fixed field cut short
        {'\x4A', "(01)0950110153000*(10)A{*{1(21){{", ""},
        {'\x4E', "(01)09501101530003(21)A*", ""},  // a literal * in DataBar Expanded
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.data);
        MemoryPrinter printer;
        printer.Print(std::string("\x1Dk") + c.type + char(c.data.size()) + c.data + "\n");
        printer.printer.EndOfStream();
        EXPECT_EQ(printer.Logged("not printed"), *c.said != '\0');
        if (*c.said != '\0') {
            EXPECT_TRUE(printer.Logged(c.said));
        }
        ASSERT_EQ(printer.jobs.texts.size(), 1u);
        EXPECT_EQ(printer.jobs.texts[0].rfind("REFUSED GS1", 0) == 0, *c.said != '\0');
    }
}

// Lines are 1/6 inch apart at power-on, and ESC 2 returns to that after ESC 3.
TEST(LineSpacing, PowerOnAndEscTwoSpaceLinesASixthOfAnInch) {
    constexpr int kDotsPerInch = 203;
    EXPECT_EQ(VirtualPrinter::kDefaultLineSpacing, (kDotsPerInch + 3) / 6);
    MemoryPrinter atPowerOn, afterEscTwo;
    const MonoCanvas twoLines = atPowerOn.Render("I\nI\n");
    EXPECT_EQ(twoLines.Height(), 2 * VirtualPrinter::kDefaultLineSpacing);
    const Box first = BlackBox(twoLines.Rows(0, VirtualPrinter::kDefaultLineSpacing));
    const Box second = BlackBox(
        twoLines.Rows(VirtualPrinter::kDefaultLineSpacing, VirtualPrinter::kDefaultLineSpacing));
    EXPECT_EQ(first.top, second.top);
    EXPECT_TRUE(SameDots(afterEscTwo.Render("\x1B\x33\x0A\x1B\x32I\nI\n"), twoLines));
    EXPECT_TRUE(afterEscTwo.Logged("ESC 2 default line height: default (1/6 inch); 34 dots"));
}

// GS I answers as printers do: one byte for n 1-3 (or '1'-'3'), a text between "_" and a NUL for
// n 'A'-'E' (firmware version, maker, model, serial number, double-byte font); nothing otherwise.
TEST(PrinterIdentity, GsIAnswersTheBytesAndTextsOfThisPrinter) {
    MemoryPrinter printer;
    printer.Print("\x1D\x49\x41");
    const std::string version = printer.answers;
    ASSERT_GT(version.size(), 2u);
    ASSERT_EQ(version.front(), '_');
    ASSERT_EQ(version.back(), '\0');
    const std::string number = version.substr(1, version.size() - 2);
    const int major = std::stoi(number), minor = std::stoi(number.substr(number.find('.') + 1));
    const std::string versionByte(1, char(std::min(major, 15) << 4 | std::min(minor, 15)));
    const struct {
        uint8_t n;
        std::string answer;
    } cases[] = {
        {1, "\x20"},
        {'1', "\x20"},
        {2, "\x03"},
        {'2', "\x03"},
        {3, versionByte},
        {'3', versionByte},
        {'A', version},
        {'B', std::string("_Corvanta\0", 10)},
        {'C', std::string("_Corvanta Virtual Printer\0", 26)},
        {'D', std::string("_CVP0000001\0", 12)},
        {'E', std::string("_CHINA GB2312\0", 14)},
        {0x10, ""},
        {'F', ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.n));
        MemoryPrinter asked;
        asked.Print(std::string("\x1D\x49") + char(c.n));
        EXPECT_EQ(asked.answers, c.answer);
        EXPECT_TRUE(asked.Logged(c.answer.empty() ? "not answered" : "answered"));
    }
}

// A table character is drawn from the font in a narrow cell, not as the missing-character mark;
// a table the printer lacks keeps the one selected; FS & returns to double-byte text.
TEST(CodeTables, TableCharactersAreDrawnAndDoubleByteTextReturns) {
    MemoryPrinter rule;
    const MonoCanvas drawn = rule.Render(std::string("\x1B\x74\x00\xC4\xC4\n", 6));
    MemoryPrinter missing;
    const MonoCanvas mark = missing.Render("\x1B\x74\x01\x80\x80\n");  // no character there
    EXPECT_GT(drawn.BlackDots(), 0);
    EXPECT_FALSE(SameDots(drawn, mark));

    MemoryPrinter printer;
    printer.Render(std::string("\x1B\x74\x13\x1B\x74\x63\xD5", 7) + "\x1C\x26\xC4\xE3\n");
    EXPECT_TRUE(printer.Logged("ESC t code table: 99 (not on this printer); PC858 kept"));
    EXPECT_TRUE(printer.Logged("\"€\""));
    EXPECT_TRUE(printer.Logged("\"你\""));
}

}  // namespace

namespace {

MonoCanvas Crop(const MonoCanvas& canvas, int x, int y, int width, int height) {
    MonoCanvas part(width, height);
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            part.SetDot(column, row, canvas.Dot(x + column, y + row));
        }
    }
    return part;
}

// The styles other encoders use, each drawn from the plain character as the printer draws it.
TEST(TextStyles, ReverseFontBUpsideDownAndRotationDrawTheCharacterAsPrintersDo) {
    MemoryPrinter plainPrinter;
    const MonoCanvas plain = plainPrinter.Render("A\n");
    const MonoCanvas cellA = Crop(plain, 0, 0, 12, 24);
    ASSERT_GT(cellA.BlackDots(), 0);

    const struct {
        const char* style;
        const char* command;
        int width, height;  // of the top-left part compared
        MonoCanvas expected;
    } cases[] = {
        {"reverse", "\x1D\x42\x01", 12, 24, cellA.Inverted()},
        {"upside down", "\x1B\x7B\x01", plain.Width(), 24, plain.Rows(0, 24).RotatedHalfTurn()},
        {"quarter turn", "\x1B\x56\x01", 24, 12, cellA.RotatedClockwise()},
    };
    for (const auto& c : cases) {
        MemoryPrinter printer;
        const MonoCanvas paper = printer.Render(std::string(c.command) + "A\n");
        EXPECT_TRUE(SameDots(Crop(paper, 0, 0, c.width, c.height), c.expected)) << c.style;
    }

    MemoryPrinter fontB;
    const MonoCanvas small = fontB.Render(
        "\x1B\x4D\x01"
        "AAAA\n");
    const MonoCanvas fontA = plainPrinter.font.Glyph(U'A', 9, 17);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(SameDots(Crop(small, 9 * i, 0, 9, 17), fontA)) << i;
    EXPECT_TRUE(fontB.Logged("ESC M character font: B (9 × 17)"));

    MemoryPrinter printMode;  // ESC ! bit 0 selects font B too; ESC @ returns to font A
    printMode.Render(
        "\x1B\x21\x01"
        "A\n\x1B\x40"
        "A\n");
    const MonoCanvas& both = printMode.jobs.pages.back();
    EXPECT_TRUE(SameDots(Crop(both, 0, 0, 9, 17), fontA));
    EXPECT_TRUE(SameDots(Crop(both, 0, VirtualPrinter::kDefaultLineSpacing, 12, 24), cellA));
}

}  // namespace

namespace {

// ESC * in the 8-dot modes prints each bit three dots tall (about a third of the 24-dot modes'
// vertical density), and the single-density modes print each column twice.
TEST(BitImages, EightDotModesPrintEachBitThreeDotsTall) {
    const struct {
        uint8_t mode;
        int columnWidth, bitHeight;
    } cases[] = {{0, 2, 3}, {1, 1, 3}, {32, 2, 1}, {33, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        const bool tall = c.mode >= 32;
        // One column whose top bit alone is set.
        std::string image("\x1B\x2A", 2);
        image += char(c.mode);
        image += std::string("\x01\x00", 2);
        image += tall ? std::string("\x80\x00\x00", 3) : std::string("\x80", 1);
        MemoryPrinter printer;
        const MonoCanvas paper = printer.Render(image + "\n");
        EXPECT_EQ(paper.BlackDots(), long(c.columnWidth) * c.bitHeight);
        EXPECT_TRUE(paper.Dot(c.columnWidth - 1, c.bitHeight - 1));
    }
}

}  // namespace

namespace {

// Each job comes with the text it printed: lines in order, codes as their data in brackets, so a
// pipeline can check what a receipt says without reading pictures.
TEST(JobText, AJobsTextIsItsPrintedLinesWithCodesAsTheirData) {
    MemoryPrinter printer;
    printer.Render(SdkBytes([](KVPrinterHandle* h) {
        Pos_PrintText(h, "Corner shop\r\n");
        Pos_FeedLine(h, 1);
        Pos_PrintText(h, "TOTAL");
        Pos_SetHorizontalAbsolutePrintPosition(h, 300);
        Pos_PrintText(h, "12.50\r\n");
        Pos_PrintBarcode(h, 73, "No.123456");
        Pos_PrintQRCode(h, 4, 1, "https://example.com/r/42");
        Pos_SetMultiByteMode(h);
        Pos_SetMultiByteEncoding(h, 1);
        Pos_PrintTextInUTF8(h, u"谢谢\r\n");
        Pos_PrintText(h, "no line end");
    }));
    ASSERT_EQ(printer.jobs.texts.size(), 1u);
    EXPECT_EQ(printer.jobs.texts[0],
              "Corner shop\nTOTAL 12.50\n[CODE128 No.123456]\n[QR https://example.com/r/42]\n"
              "谢谢\nno line end\n");
}

}  // namespace

namespace {

// A QR code printed with the one-command form moves the paper past itself: the next line prints
// below it, leaving its dots as they are.
TEST(Symbols, TheLineAfterAQrCodePrintsBelowIt) {
    const std::string qr =
        std::string("\x1B\x61\x01\x1D\x6B\x61\x00\x01\x0B\x00", 10) + "Hello there";
    MemoryPrinter alone;
    const MonoCanvas code = alone.Render(qr);
    MemoryPrinter printer;
    const MonoCanvas paper = printer.Render(qr + "Scan me please\r\nnext line\n");
    ASSERT_GT(code.Height(), 0);
    EXPECT_TRUE(SameDots(paper.Rows(0, code.Height()), code));
    EXPECT_GT(paper.Rows(code.Height(), paper.Height() - code.Height()).BlackDots(), 0);
}

}  // namespace
