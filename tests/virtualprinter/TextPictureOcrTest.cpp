// Text printed as a picture (Pos_PrintTextAsImage) in the scripts printers' own fonts lack,
// rendered by the virtual printer and read back from its PNGs by OCR (Tesseract with the
// language data of each line): the characters come back in their logical order, so joining,
// reordering, right-to-left runs and the digits inside them were all laid out right.
#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "JobFiles.h"
#include "TextDecoder.h"
#include "VirtualPrinterSupport.h"

namespace {

struct ScriptLine {
    const char* script;
    const char* language;  // Tesseract's language data
    const char* text;
};

const ScriptLine kScriptLines[] = {
    {"Arabic", "ara", "مرحبا بكم في متجرنا"},
    {"Hebrew with digits", "heb", "שלום עולם 2024 מחיר 15.90"},
    {"Persian", "fas", "سلام دنیا، خوش آمدید"},
    {"Thai", "tha", "สวัสดีครับ ยินดีต้อนรับ"},
    {"Devanagari", "hin", "नमस्ते दुनिया स्वागत है"},
    {"Tamil", "tam", "வணக்கம் உலகம் நன்றி"},
    {"Bengali", "ben", "নমস্কার পৃথিবী ধন্যবাদ"},
    {"Khmer", "khm", "សួស្តី ពិភពលោក"},
    {"Greek", "ell", "Καλημέρα κόσμε"},
    {"Russian", "rus", "Привет мир, спасибо"},
    {"Chinese", "chi_sim", "欢迎光临本店谢谢"},
    {"Arabic and English", "ara+eng", "Total 25.50 EGP المجموع شكرا"},
};
constexpr int kPixelSize = 32;
constexpr double kLeastSimilarity = 0.8;

std::u32string CharactersOf(const std::string& utf8) {
    std::u32string characters;
    for (const char32_t c : TextDecoder::Utf8CodePoints(utf8)) {
        if (c != U' ' && c != U'\n' && c != U'\t' && c != 0x200C && c != 0x200D && c != 0xFEFF)
            characters.push_back(c);
    }
    return characters;
}

// The longest common subsequence of the characters over the length of the expected text: 1
// when every character came back, in order, whatever else OCR added.
double Similarity(const std::u32string& expected, const std::u32string& read) {
    std::vector<size_t> previous(read.size() + 1, 0), current(read.size() + 1, 0);
    for (const char32_t e : expected) {
        for (size_t j = 0; j < read.size(); ++j) {
            current[j + 1] = e == read[j] ? previous[j] + 1 : std::max(previous[j + 1], current[j]);
        }
        std::swap(previous, current);
    }
    return expected.empty() ? 0.0 : double(previous[read.size()]) / double(expected.size());
}

std::string JobPng(const std::string& folder, int job) {
    char name[32];
    std::snprintf(name, sizeof name, "/job-%04d.png", job);
    return folder + name;
}

// Each line as a job of its own, printed as a picture on a memory port and rendered.
void PrintLinesAsJobs(const std::string& folder) {
    KVPrinterHandle* handle = Port_OpenMemory(1 << 24);
    for (const ScriptLine& line : kScriptLines) {
        EXPECT_EQ(Pos_PrintTextAsImage(handle, line.text, nullptr, kPixelSize, 576, 0), 1)
            << line.script << ": " << Port_GetLastErrorText();
        Pos_FullCutPaper(handle);
    }
    JobFiles jobs(folder);
    PrinterConditions conditions;
    GlyphFont font;
    VirtualPrinter printer(576, &jobs, &conditions, nullptr, &font);
    printer.Feed(Port_GetMemoryData(handle), size_t(Port_GetMemoryLength(handle)));
    printer.EndOfStream();
    Port_Close(handle);
}

TEST(TextPictureOcr, EveryScriptReadsBackInLogicalOrderFromTheVirtualPrintersPicture) {
    TemporaryFolder folder;
    PrintLinesAsJobs(folder.Path());
    for (size_t i = 0; i < std::size(kScriptLines); ++i) {
        const ScriptLine& line = kScriptLines[i];
        const std::string read = Ocr(JobPng(folder.Path(), int(i) + 1), line.language);
        const double similarity = Similarity(CharactersOf(line.text), CharactersOf(read));
        std::cout << line.script << ": " << int(similarity * 100 + 0.5) << " % of the characters"
                  << " read back in order\n";
        EXPECT_GE(similarity, kLeastSimilarity) << line.script << " read as: " << read;
    }
}

// Alignment 0 is the start of each paragraph: Arabic and Hebrew lines end at the right edge of
// the paper, Latin, Greek and Cyrillic ones start at the left.
TEST(TextPictureOcr, RightToLeftLinesStandAtTheRightOfThePaperAndTheOthersAtTheLeft) {
    TemporaryFolder folder;
    PrintLinesAsJobs(folder.Path());
    for (const int job : {1, 2, 3, 9, 10, 12}) {
        const MonoCanvas page = ReadPng(JobPng(folder.Path(), job));
        const Box ink = BlackBox(page);
        ASSERT_GE(ink.left, 0) << job;
        const int leftMargin = ink.left, rightMargin = page.Width() - 1 - ink.right;
        const bool rightToLeft = job <= 3;
        EXPECT_EQ(rightMargin < leftMargin, rightToLeft)
            << job << ": " << leftMargin << " " << rightMargin;
        EXPECT_LT(std::min(leftMargin, rightMargin), 50) << job;
    }
}

// A paragraph longer than the paper comes out as several lines of whole words: OCR reads every
// word back, in order, none cut in two (a cut word reads as two pieces that are not words).
TEST(TextPictureOcr, AParagraphLongerThanThePaperReadsBackWordForWord) {
    const std::string paragraph =
        "Thank you for shopping with us today. Keep this receipt for returns within thirty "
        "days; exchanges need the original packaging and the card used for payment.";
    TemporaryFolder folder;
    KVPrinterHandle* handle = Port_OpenMemory(1 << 22);
    ASSERT_EQ(Pos_PrintTextAsImage(handle, paragraph.c_str(), nullptr, 28, 384, 0), 1);
    Pos_FullCutPaper(handle);
    {
        JobFiles jobs(folder.Path());
        PrinterConditions conditions;
        GlyphFont font;
        VirtualPrinter printer(384, &jobs, &conditions, nullptr, &font);
        printer.Feed(Port_GetMemoryData(handle), size_t(Port_GetMemoryLength(handle)));
        printer.EndOfStream();
    }
    Port_Close(handle);
    const std::string png = JobPng(folder.Path(), 1);
    const std::string read = Ocr(png, "eng", 6);
    EXPECT_GE(std::count(read.begin(), read.end(), '\n'), 4) << read;
    EXPECT_EQ(WordsOf(read), WordsOf(paragraph)) << read;
}

}  // namespace
