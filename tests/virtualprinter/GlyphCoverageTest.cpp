// The virtual printer draws every character its code tables and UTF-8 text carry, from its own
// font and the fallback chain after it: text in many languages is read back from its PNGs by
// OCR, and a character no font has is logged with its code point and fails a strict replay.
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "CodeTables.h"
#include "JobFiles.h"
#include "VirtualPrinterSupport.h"

namespace {

// A private-use character: no font of the chain has it.
constexpr char32_t kUnknown = 0xE000;
const std::string kUnknownUtf8 = "\xEE\x80\x80";
const std::string kUtf8Text = "\x1B\x39\x01";

// The printer's own font without the chain after it: how the printer drew before it had one.
GlyphFont OwnFontOnly() {
    return GlyphFont(GlyphFont::kDefaultPath, GlyphFont::kDefaultFace, {});
}

std::string CodePoint(char32_t code) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", unsigned(code));
    return name;
}

// Whether the character is drawn as a glyph of its own: ink, and not the missing glyph's box.
bool DrawnAsItself(GlyphFont& font, char32_t code, const MonoCanvas& box) {
    const MonoCanvas& cell = font.Glyph(code, 12, 24);
    return cell.BlackDots() > 0 && !SameDots(cell, box);
}

TEST(GlyphCoverage, EveryCharacterOfEveryCodeTableHasAGlyph) {
    GlyphFont font;
    ASSERT_TRUE(font.Loaded());
    ASSERT_GT(font.FallbacksLoaded(), 0) << "install " << FallbackFonts::kPackages;
    const MonoCanvas box = font.Glyph(kUnknown, 12, 24);
    int tables = 0;
    for (int number = 0; number < 256; ++number) {
        const CodeTable* table = FindCodeTable(number);
        if (table == nullptr) continue;
        ++tables;
        const auto codes = CodePoints(*table);
        for (int byte = 0x21; byte < 0x100; ++byte) {
            const char32_t code = codes[byte];
            // Bytes the table leaves empty, and control characters, print nothing.
            if (code == U'\uFFFD' || code < 0x20 || (code >= 0x7F && code < 0xA0)) continue;
            SCOPED_TRACE(std::string(table->name) + " byte " + std::to_string(byte) + " " +
                         CodePoint(code));
            EXPECT_TRUE(font.Has(code));
            // The no-break space, the soft hyphen, zero-width joiners and direction marks have
            // glyphs without ink.
            if (code == 0xA0 || code == 0xAD || (code >= 0x200B && code <= 0x200F)) continue;
            EXPECT_TRUE(DrawnAsItself(font, code, box));
        }
    }
    EXPECT_GT(tables, 30);
}

// One sample of each script the chain is there for, as UTF-8 text brings them.
TEST(GlyphCoverage, ScriptsBeyondTheOwnFontAreDrawnFromTheChain) {
    const struct {
        const char* script;
        const char* text;
    } samples[] = {
        {"Latin Extended-A", "ąćęłńśźżřšžťčůőűĞğİıŞş"},
        {"Latin Extended Additional (Vietnamese)", "ếệấởữđạỳ"},
        {"Greek", "αβγΩάέήίόύώ"},
        {"Cyrillic", "БЖЩЯжщяЄЇҐ"},
        {"Hebrew", "אבגדשת"},
        {"Arabic", "ابتثجح"},
        {"Thai", "กขคงจฉ"},
        {"Armenian", "ԱԲԳաբգ"},
        {"Georgian", "აბგდ"},
        {"Devanagari", "कखगघ"},
        {"symbols", "€₺₫№™←↑→↓"},
    };
    GlyphFont font;
    GlyphFont ownFont = OwnFontOnly();
    const MonoCanvas box = font.Glyph(kUnknown, 12, 24);
    int lackedByOwnFont = 0;
    for (const auto& sample : samples) {
        for (const char32_t code : TextDecoder::Utf8CodePoints(sample.text)) {
            SCOPED_TRACE(std::string(sample.script) + " " + CodePoint(code));
            EXPECT_TRUE(font.Has(code));
            EXPECT_TRUE(DrawnAsItself(font, code, box));
            if (!ownFont.Has(code)) {
                ++lackedByOwnFont;
                EXPECT_TRUE(SameDots(ownFont.Glyph(code, 12, 24), box));
            }
        }
    }
    // The samples reach past the printer's own font, so the chain is what draws them.
    EXPECT_GT(lackedByOwnFont, 40);
}

// In text and in label text alike.
TEST(GlyphCoverage, ACharacterNoFontHasIsNotedWithItsCodePointOncePerCommand) {
    MemoryPrinter printer;
    EXPECT_FALSE(printer.font.Has(kUnknown));
    printer.Render(kUtf8Text + "ok\n" + "a" + kUnknownUtf8 + "b" + kUnknownUtf8 +
                   "\xF4\x8F\xBF\xBD\n");
    EXPECT_EQ(printer.printer.FirstMissingGlyph(), "offset 6: U+E000");
    int notes = 0;
    for (const std::string& line : printer.jobs.log) {
        if (line.find("no glyph") == std::string::npos) continue;
        ++notes;
        EXPECT_NE(line.find("no glyph in any font for U+E000, U+10FFFD: printed as a box"),
                  std::string::npos)
            << line;
    }
    EXPECT_EQ(notes, 1);

    MemoryPrinter label;
    label.Render(SdkBytes([](KVPrinterHandle* handle) {
        Pos_SetMultiByteMode(handle);
        Pos_SetMultiByteEncoding(handle, 1);
        Label_PageBegin(handle, 0, 0, 384, 100, 0);
        Label_DrawTextInUTF8(handle, 0, 0, 24, 0, u"label \uE000");
        Label_PageEnd(handle);
        Label_PagePrint(handle, 1);
    }));
    EXPECT_TRUE(label.Logged("no glyph in any font for U+E000: printed as a box"));
    EXPECT_NE(label.printer.FirstMissingGlyph().find(": U+E000"), std::string::npos);

    MemoryPrinter clean;
    clean.Render(kUtf8Text + "Zażółć gęślą jaźń\n");
    EXPECT_EQ(clean.printer.FirstMissingGlyph(), "");
    EXPECT_FALSE(clean.Logged("no glyph"));
}

// Label text in UTF-8 sets letters as text does: Latin, Greek and Cyrillic in half-width
// cells, ideographs in full-width ones.
TEST(GlyphCoverage, LabelTextGivesLettersBeyondAsciiHalfWidthCells) {
    const auto inkWidth = [](const char16_t* text) {
        MemoryPrinter printer;
        const Box box = BlackBox(printer.Render(SdkBytes([text](KVPrinterHandle* handle) {
            Pos_SetMultiByteMode(handle);
            Pos_SetMultiByteEncoding(handle, 1);
            Label_PageBegin(handle, 0, 0, 384, 100, 0);
            Label_DrawTextInUTF8(handle, 0, 0, 24, 0, text);
            Label_PageEnd(handle);
            Label_PagePrint(handle, 1);
        })));
        return box.right - box.left + 1;
    };
    const int ascii = inkWidth(u"zazolc");
    EXPECT_GT(ascii, 5 * 12);
    for (const char16_t* text : {u"zażółć", u"ψυχοφθ", u"щдвжий"}) {
        EXPECT_LE(inkWidth(text), 6 * 12);
    }
    EXPECT_GT(inkWidth(u"标签标签标签"), 5 * 24);
}

// ---- Read back by OCR ----------------------------------------------------------------------

struct LanguageLine {
    const char* language;  // Tesseract's name for its language data
    const char* text;
};
const LanguageLine kLines[] = {
    {"pol", "Zażółć gęślą jaźń"},
    {"ces", "Příliš žluťoučký kůň úpěl ďábelské ódy"},
    {"vie", "Tiếng Việt có dấu: phở bò, cà phê sữa đá"},
    {"ell", "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία"},
    {"tur", "Pijamalı hasta yağız şoföre çabucak güvendi"},
};

// Each line as a job of its own (a cut after it), in UTF-8 text.
std::string LinesAsJobs() {
    std::string bytes = kUtf8Text;
    for (const LanguageLine& line : kLines) bytes += std::string(line.text) + "\n\x1DV\x01";
    return bytes;
}

// The words of a text as WordsOf splits them. OCR reads the micro sign for Greek mu (the two look
// alike in every font), so it is read as mu.
std::vector<std::string> Words(std::string text) {
    for (size_t at; (at = text.find("\xC2\xB5")) != std::string::npos;) text.replace(at, 2, "μ");
    return WordsOf(text);
}

// The line's words with a letter beyond ASCII, which the old rendering left as boxes.
std::vector<std::string> AccentedWords(const char* text) {
    std::vector<std::string> accented;
    for (const std::string& word : Words(text)) {
        for (const char c : word) {
            if (static_cast<unsigned char>(c) >= 0x80) {
                accented.push_back(word);
                break;
            }
        }
    }
    return accented;
}

// The accented words of the line that OCR did not read in its picture; all of them when it
// read nothing.
std::vector<std::string> UnreadWords(const std::string& png, const LanguageLine& line) {
    const std::vector<std::string> read = Words(Ocr(png, line.language));
    const std::set<std::string> readSet(read.begin(), read.end());
    std::vector<std::string> unread;
    for (const std::string& word : AccentedWords(line.text)) {
        if (readSet.count(word) == 0) unread.push_back(word);
    }
    return unread;
}

std::string Joined(const std::vector<std::string>& words) {
    std::string joined;
    for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
    return joined;
}

// job-NNNN.png, .log … in the folder.
std::string JobFile(const std::string& folder, int job, const char* extension) {
    char name[32];
    std::snprintf(name, sizeof name, "/job-%04d.%s", job, extension);
    return folder + name;
}

std::string FileText(const std::string& path) {
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// The old rendering, from the printer's own font alone, fails the same check for every line with
// a character that font lacks: boxes are not read as the letters they stand for.
TEST(GlyphCoverage, OcrCheckFailsForTheBoxesOfTheOwnFontAlone) {
    TemporaryFolder folder;
    GlyphFont ownFont = OwnFontOnly();
    {
        JobFiles jobs(folder.Path());
        PrinterConditions conditions;
        VirtualPrinter printer(576, &jobs, &conditions, nullptr, &ownFont);
        const std::string bytes = LinesAsJobs();
        printer.Feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        printer.EndOfStream();
    }
    std::set<std::string> failed, lacking;
    for (size_t i = 0; i < std::size(kLines); ++i) {
        bool lacks = false;
        for (const char32_t code : TextDecoder::Utf8CodePoints(kLines[i].text))
            lacks = lacks || !ownFont.Has(code);
        if (lacks) lacking.insert(kLines[i].language);
        if (!UnreadWords(JobFile(folder.Path(), int(i) + 1, "png"), kLines[i]).empty())
            failed.insert(kLines[i].language);
    }
    EXPECT_EQ(lacking, (std::set<std::string>{"pol", "ces", "vie", "tur"}));
    EXPECT_EQ(failed, lacking);
}

#if defined(KV_VIRTUAL_PRINTER_PROGRAM)

struct ProgramRun {
    int status;
    std::string errors;
};

// Replays `bytes` with the program (--headless --strict), the jobs going to `out`.
ProgramRun ReplayStrictly(const std::string& folder, const std::string& bytes,
                          const std::string& out) {
    const std::string capture = folder + "/capture.prn";
    std::ofstream(capture, std::ios::binary) << bytes;
    const std::string errors = folder + "/errors";
    const std::string command = "'" KV_VIRTUAL_PRINTER_PROGRAM "' --headless --strict --replay '" +
                                capture + "' --out '" + out + "' > /dev/null 2> '" + errors + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, FileText(errors)};
}

TEST(GlyphCoverage, PolishCzechVietnameseGreekAndTurkishPrintWithNoMissingGlyphAndReadBack) {
    TemporaryFolder folder;
    const std::string out = folder.Path() + "/jobs";
    const ProgramRun run = ReplayStrictly(folder.Path(), LinesAsJobs(), out);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors.find("glyph"), std::string::npos) << run.errors;
    for (size_t i = 0; i < std::size(kLines); ++i) {
        SCOPED_TRACE(kLines[i].language);
        const std::string png = JobFile(out, int(i) + 1, "png");
        EXPECT_EQ(FileText(JobFile(out, int(i) + 1, "log")).find("no glyph"), std::string::npos);
        EXPECT_EQ(Joined(UnreadWords(png, kLines[i])), "")
            << "read: " << Ocr(png, kLines[i].language);
    }
}

TEST(GlyphCoverage, AStrictReplayFailsNamingACharacterNoFontHas) {
    TemporaryFolder folder;
    const std::string out = folder.Path() + "/jobs";
    const ProgramRun run =
        ReplayStrictly(folder.Path(), kUtf8Text + "icon " + kUnknownUtf8 + "\n", out);
    EXPECT_EQ(run.status, 3);
    EXPECT_NE(run.errors.find("without a glyph in any font, at offset 3: U+E000"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(FileText(JobFile(out, 1, "log")).find("no glyph in any font for U+E000"),
              std::string::npos);
}

#endif

}  // namespace
