// Text as a picture: the arguments it refuses (with nothing sent), where lines break and how
// they align, and the raster command the picture goes out in.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ResidentMemory.h"
#include "TextFonts.h"
#include "TextLayout.h"
#include "kvsdk.h"

namespace {

struct Refusal {
    const char* name;
    const char* text;
    int pixelSize;
    int width;
    int alignment;
    int code;
    const char* reasonPart;
};

const Refusal kRefusals[] = {
    {"a lone continuation byte", "ab\x80", 24, 576, 0, KV_ERROR_TEXT_NOT_UTF8, "byte 2"},
    {"a cut-off sequence", "\xD8\xB3\xD9", 24, 576, 0, KV_ERROR_TEXT_NOT_UTF8, "not UTF-8"},
    {"an overlong slash", "\xC0\xAF", 24, 576, 0, KV_ERROR_TEXT_NOT_UTF8, "not UTF-8"},
    {"an encoded surrogate", "\xED\xA0\x80", 24, 576, 0, KV_ERROR_TEXT_NOT_UTF8, "not UTF-8"},
    {"Latin-1", "caf\xE9", 24, 576, 0, KV_ERROR_TEXT_NOT_UTF8, "not UTF-8"},
    {"no text", nullptr, 24, 576, 0, KV_ERROR_TEXT_NOT_UTF8, "No text"},
    {"7 px", "abc", 7, 576, 0, KV_ERROR_FONT_SIZE, "7 px is outside 8-200 px"},
    {"201 px", "abc", 201, 576, 0, KV_ERROR_FONT_SIZE, "201 px"},
    {"a negative size", "abc", -24, 576, 0, KV_ERROR_FONT_SIZE, "-24 px"},
    {"no paper", "abc", 24, 0, 0, KV_ERROR_PAPER_WIDTH, "outside 1-4096 dots"},
    {"a paper too wide", "abc", 24, 5000, 0, KV_ERROR_PAPER_WIDTH, "5000 dots"},
    {"a width below one glyph", "abc", 40, 10, 0, KV_ERROR_PAPER_WIDTH, "narrower than one"},
    {"a CJK glyph wider than the paper", "\xE4\xB8\xAD", 100, 60, 0, KV_ERROR_PAPER_WIDTH,
     "narrower than one"},
    {"alignment 3", "abc", 24, 576, 3, KV_ERROR_ALIGNMENT, "not 0, 1 or 2"},
    {"a picture too long", nullptr, 200, 576, 0, KV_ERROR_TEXT_TOO_LONG, "at most 65535"},
    {"one word too long", nullptr, 200, 576, 0, KV_ERROR_TEXT_TOO_LONG, "at most 65535"},
};

std::string Utf8(const std::u16string& text) {
    std::string utf8;
    for (const char16_t c : text) {
        if (c < 0x80) {
            utf8 += char(c);
        } else if (c < 0x800) {
            utf8 += char(0xC0 | c >> 6);
            utf8 += char(0x80 | (c & 0x3F));
        } else {
            utf8 += char(0xE0 | c >> 12);
            utf8 += char(0x80 | (c >> 6 & 0x3F));
            utf8 += char(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

class TextAsImage : public testing::Test {
  protected:
    void SetUp() override { handle = Port_OpenMemory(1 << 24); }
    void TearDown() override { Port_Close(handle); }
    std::string Written() const {
        return std::string(reinterpret_cast<const char*>(Port_GetMemoryData(handle)),
                           static_cast<size_t>(Port_GetMemoryLength(handle)));
    }
    KVPrinterHandle* handle = nullptr;
};

TEST_F(TextAsImage, RefusedArgumentsGiveTheirCodeAndReasonAndSendNothing) {
    // 400 empty lines; one word whose advance (1/64 dot) overflows 32 bits.
    const std::string manyLines(400, '\n'), longWord(200000, 'W');
    for (const Refusal& refusal : kRefusals) {
        SCOPED_TRACE(refusal.name);
        const char* text = refusal.text;
        if (refusal.code == KV_ERROR_TEXT_TOO_LONG) {
            text = std::string(refusal.name) == "one word too long" ? longWord.c_str()
                                                                    : manyLines.c_str();
        }
        EXPECT_EQ(Pos_PrintTextAsImage(handle, text, nullptr, refusal.pixelSize, refusal.width,
                                       refusal.alignment),
                  refusal.code);
        EXPECT_NE(std::string(Port_GetLastErrorText()).find(refusal.reasonPart), std::string::npos)
            << Port_GetLastErrorText();
        EXPECT_EQ(Port_GetMemoryLength(handle), 0);
    }
}

TEST_F(TextAsImage, AcceptedTextClearsTheReasonAndAnEmptyTextSendsNothing) {
    EXPECT_EQ(Pos_PrintTextAsImage(handle, "\xC0", nullptr, 24, 576, 0), KV_ERROR_TEXT_NOT_UTF8);
    EXPECT_EQ(Pos_PrintTextAsImage(handle, "", nullptr, 24, 576, 0), 1);
    EXPECT_STREQ(Port_GetLastErrorText(), "");
    EXPECT_EQ(Port_GetMemoryLength(handle), 0);
    EXPECT_EQ(Pos_PrintTextAsImage(nullptr, "abc", nullptr, 24, 576, 0), 0);
}

// The picture goes out as standard raster bands the width of the paper: 576 dots are 72 bytes.
TEST_F(TextAsImage, ThePictureIsOneStandardRasterImageAsWideAsThePaper) {
    ASSERT_EQ(Pos_PrintTextAsImage(handle, "Receipt", nullptr, 24, 576, 0), 1);
    const std::string bytes = Written();
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 6), std::string("\x1D\x76\x30\x00\x48\x00", 6));
    const int rows = static_cast<unsigned char>(bytes[6]) | static_cast<unsigned char>(bytes[7])
                                                                << 8;
    EXPECT_GE(rows, 24);
    EXPECT_EQ(bytes.size(), 8u + 72u * static_cast<size_t>(rows));
    Port_ClearMemory(handle);
    ASSERT_EQ(Pos_PrintTextAsImage(handle, "Receipt", nullptr, 24, 384, 0), 1);
    EXPECT_EQ(Written().substr(0, 6), std::string("\x1D\x76\x30\x00\x30\x00", 6));
}

// Calls on several threads take turns with the fonts: each gets the very bytes one call alone
// makes, also while the fonts of a size no call used before are loaded and drawn.
TEST_F(TextAsImage, CallsOnSeveralThreadsGiveTheBytesOfOneCallAlone) {
    const char* const texts[] = {"مرحبا بكم 25.50", "สวัสดีครับ", "欢迎光临", "Привет, мир"};
    constexpr int kFreshSize = 33;
    std::vector<std::vector<std::string>> made(std::size(texts));
    std::vector<std::thread> threads;
    for (size_t t = 0; t < std::size(texts); ++t) {
        threads.emplace_back([&, t] {
            KVPrinterHandle* own = Port_OpenMemory(1 << 22);
            for (int round = 0; round < 10; ++round) {
                Port_ClearMemory(own);
                if (Pos_PrintTextAsImage(own, texts[t], nullptr, kFreshSize, 384, 0) != 1) break;
                made[t].emplace_back(reinterpret_cast<const char*>(Port_GetMemoryData(own)),
                                     static_cast<size_t>(Port_GetMemoryLength(own)));
            }
            Port_Close(own);
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (size_t t = 0; t < std::size(texts); ++t) {
        Port_ClearMemory(handle);
        ASSERT_EQ(Pos_PrintTextAsImage(handle, texts[t], nullptr, kFreshSize, 384, 0), 1);
        EXPECT_EQ(made[t], std::vector<std::string>(10, Written())) << t;
    }
}

// The glyphs drawn are kept only up to a bound: 6000 different CJK characters at 200 px, whose
// drawings take about 240 MB, leave the process far smaller.
TEST_F(TextAsImage, ManyLargeGlyphsKeepMemoryBounded) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "memory figures mean nothing under a sanitizer";
#endif
    std::string warmUp = "\xE4\xB8\x80";  // U+4E00
    ASSERT_EQ(Pos_PrintTextAsImage(handle, warmUp.c_str(), nullptr, 200, 576, 0), 1);
    const int64_t before = ResidentBytes();
    for (char32_t first = 0x4E01; first < 0x4E01 + 6000; first += 100) {
        std::u16string characters;
        for (char32_t c = first; c < first + 100; ++c) characters.push_back(char16_t(c));
        const std::string text = Utf8(characters);
        Port_ClearMemory(handle);
        ASSERT_EQ(Pos_PrintTextAsImage(handle, text.c_str(), nullptr, 200, 576, 0), 1);
    }
    EXPECT_LT(ResidentBytes() - before, int64_t{64} << 20);
}

// ---- Layout --------------------------------------------------------------------------------

std::u32string U32(const std::u16string& text) {
    std::u32string out;
    for (const char16_t c : text) out.push_back(c);
    return out;
}

std::vector<std::u32string> WordsOf(const std::u32string& text) {
    std::vector<std::u32string> words(1);
    for (const char32_t c : text) {
        if (c == U' ') {
            if (!words.back().empty()) words.emplace_back();
        } else {
            words.back().push_back(c);
        }
    }
    if (words.back().empty()) words.pop_back();
    return words;
}

struct Wrapped {
    std::vector<LaidLine> lines;
    bool laidOut;
};

Wrapped Lay(const std::u32string& text, int size, int width, int alignment) {
    TextFonts& fonts = TextFonts::Instance();
    const auto lock = fonts.Lock();
    TextLayout layout(TextFonts::DefaultFamily(), size, width, alignment);
    const bool laidOut = layout.Lay(text, 65535);
    return {layout.Lines(), laidOut};
}

const std::u16string kEnglish =
    u"Thank you for shopping with us today. Keep this receipt for returns within thirty days; "
    u"exchanges need the original packaging and the card used for payment.";
const std::u16string kArabic =
    u"شكرا لتسوقكم معنا اليوم. احتفظوا بهذا الإيصال للإرجاع خلال ثلاثين يوما، والاستبدال "
    u"يحتاج إلى العبوة الأصلية والبطاقة المستخدمة في الدفع.";

// A paragraph longer than the paper breaks only at spaces: every line is whole words, all the
// words come back in order, no line is wider than the paper.
TEST(TextLayoutLines, AParagraphLongerThanThePaperBreaksBetweenWordsAndLosesNone) {
    for (const std::u16string& paragraph : {kEnglish, kArabic}) {
        const std::u32string text = U32(paragraph);
        const Wrapped wrapped = Lay(text, 28, 384, 0);
        ASSERT_TRUE(wrapped.laidOut);
        EXPECT_GE(wrapped.lines.size(), 4u);
        std::vector<std::u32string> words;
        for (const LaidLine& line : wrapped.lines) {
            EXPECT_LE(line.left + line.width, 384);
            EXPECT_TRUE(line.start == 0 || text[line.start - 1] == U' ') << line.start;
            EXPECT_TRUE(line.end == text.size() || text[line.end] == U' ') << line.end;
            for (auto& word : WordsOf(text.substr(line.start, line.end - line.start)))
                words.push_back(word);
        }
        EXPECT_EQ(words, WordsOf(text));
    }
}

// Alignment 0 is the paragraph's start: the left for English, the right for Arabic; 2 its end.
TEST(TextLayoutLines, EachParagraphAlignsByItsOwnDirection) {
    const std::u32string text = U32(u"Total 25.50\nالمجموع ٢٥٫٥٠\nשלום 2024");
    struct Case {
        int alignment;
        bool rightEdge[3];
    };
    for (const Case& c : {Case{0, {false, true, true}}, Case{2, {true, false, false}}}) {
        const Wrapped wrapped = Lay(text, 32, 576, c.alignment);
        ASSERT_EQ(wrapped.lines.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            const LaidLine& line = wrapped.lines[size_t(i)];
            EXPECT_EQ(line.left == 0, !c.rightEdge[i]) << c.alignment << " " << i;
            EXPECT_EQ(line.left + line.width == 576, c.rightEdge[i]) << c.alignment << " " << i;
        }
    }
    const Wrapped centred = Lay(text, 32, 576, 1);
    for (const LaidLine& line : centred.lines) {
        EXPECT_LE(std::abs(line.left - (576 - line.width - line.left)), 1);
    }
}

// Arabic letters join: in a word each takes its initial, medial or final form, other glyphs than
// the same letters kept apart by zero-width non-joiners, which stand in their isolated forms.
TEST(TextLayoutLines, ArabicLettersTakeTheirJoinedForms) {
    auto glyphs = [](const std::u16string& text) {
        std::multiset<unsigned int> ids;
        const Wrapped wrapped = Lay(U32(text), 32, 576, 0);
        for (const LaidGlyph& glyph : wrapped.lines.at(0).glyphs) {
            if (glyph.glyph != 0) ids.insert(glyph.glyph);
        }
        return ids;
    };
    const auto joined = glyphs(u"بكم");
    const auto apart = glyphs(u"ب\u200Cك\u200Cم");
    ASSERT_EQ(joined.size(), 3u);
    std::vector<unsigned int> common;
    std::set_intersection(joined.begin(), joined.end(), apart.begin(), apart.end(),
                          std::back_inserter(common));
    EXPECT_TRUE(common.empty());
}

// Line feeds are kept, an empty paragraph as an empty line, and a word longer than the whole
// line is the one thing broken between letters.
TEST(TextLayoutLines, LineFeedsStartLinesAndOnlyAWordWiderThanTheLineIsCut) {
    EXPECT_EQ(Lay(U32(u"one\ntwo\r\n\rthree"), 24, 576, 0).lines.size(), 4u);
    const std::u32string longWord(60, U'W');
    const Wrapped wrapped = Lay(longWord, 24, 200, 0);
    ASSERT_TRUE(wrapped.laidOut);
    EXPECT_GE(wrapped.lines.size(), 3u);
    size_t covered = 0;
    for (const LaidLine& line : wrapped.lines) {
        EXPECT_EQ(line.start, covered);
        EXPECT_LE(line.width, 200);
        covered = line.end;
    }
    EXPECT_EQ(covered, longWord.size());
}

// Every letter is drawn by a font that has it: none of these lines lays out a missing glyph.
// Noto Sans Grantha carries a few Tamil letters and not the vowel signs that follow them, so a
// font chosen letter by letter left boxes in "சாம்பார்".
TEST(TextLayoutLines, EveryScriptRunIsDrawnByAFontThatHasAllOfIt) {
    const std::u16string lines[] = {
        u"இட்லி சாம்பார் 2 × ₹50.00", u"مرحبا بكم 25.50",   u"שלום 2024 ₪",
        u"กาแฟเย็น 2 แก้ว",          u"नमस्ते दुनिया",        u"রসগোল্লা ৬ পিস",
        u"កាហ្វេទឹកដោះគោ",           u"烤鸭 半只 ¥128.00", u"Total المجموع 25.50 EGP",
        u"Καλημέρα, Привет",
    };
    for (size_t i = 0; i < std::size(lines); ++i) {
        SCOPED_TRACE(i);
        const Wrapped wrapped = Lay(U32(lines[i]), 24, 576, 0);
        ASSERT_EQ(wrapped.lines.size(), 1u);
        size_t missing = 0;
        for (const LaidGlyph& glyph : wrapped.lines[0].glyphs) missing += glyph.glyph == 0;
        EXPECT_EQ(missing, 0u);
    }
    // A mark whose base's font lacks it takes a font of its own: only the unassigned U+0378,
    // which no font has, is missing.
    const Wrapped alone = Lay(U32(u"x\u0378 \u0651"), 24, 576, 0);
    size_t missing = 0;
    for (const LaidGlyph& glyph : alone.lines[0].glyphs) missing += glyph.glyph == 0;
    EXPECT_EQ(missing, 1u);
}

}  // namespace
