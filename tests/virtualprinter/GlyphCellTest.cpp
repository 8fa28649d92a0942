// The virtual printer's character cells: marks above and below capitals stay whole, and
// box-drawing and block characters reach their cells' edges so frames join across characters
// and lines, in both fonts and at every size.
#include <gtest/gtest.h>

#include "VirtualPrinterSupport.h"

namespace {

const std::string kUtf8Text = "\x1B\x39\x01";

struct TextStyle {
    const char* name;
    std::string bytes;
};
const TextStyle kStyles[] = {
    {"font A", ""},
    {"font B", "\x1B\x4D\x01"},
    {"font A, double size", std::string("\x1D\x21\x11", 3)},
    {"font B, triple height", std::string("\x1B\x4D\x01\x1D\x21\x02", 6)},
};

MonoCanvas Printed(const std::string& bytes) {
    MemoryPrinter printer;
    return printer.Render(bytes);
}

TEST(GlyphCells, AccentedCapitalsKeepTheirMarksInEveryFontAndSize) {
    enum Mark { Above, Below, Through };
    const struct {
        const char* accented;
        const char* plain;
        Mark mark;
    } cases[] = {
        {"Ü", "U", Above}, {"É", "E", Above}, {"Å", "A", Above},   {"Ä", "A", Above},
        {"Ö", "O", Above}, {"À", "A", Above}, {"Ñ", "N", Above},   {"Ё", "Е", Above},
        {"Й", "И", Above}, {"Ç", "C", Below}, {"Ø", "O", Through},
    };
    for (const TextStyle& style : kStyles) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(style.name) + ", " + c.accented);
            const MonoCanvas accented = Printed(kUtf8Text + style.bytes + c.accented + "\n");
            const MonoCanvas plain = Printed(kUtf8Text + style.bytes + c.plain + "\n");
            const Box withMark = BlackBox(accented), without = BlackBox(plain);
            ASSERT_GE(without.top, 0);
            if (c.mark == Above) {
                EXPECT_LT(withMark.top, without.top);
            } else if (c.mark == Below) {
                EXPECT_GT(withMark.bottom, without.bottom);
            } else {
                EXPECT_GT(accented.BlackDots(), plain.BlackDots());
            }
            // The base letter is all there under its mark.
            EXPECT_GE(withMark.bottom, without.bottom);
        }
    }
}

// The rows of column `x` that hold ink, as runs [first, last].
std::vector<std::pair<int, int>> InkRuns(const MonoCanvas& paper, int x) {
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < paper.Height(); ++y) {
        if (!paper.Dot(x, y)) continue;
        if (!runs.empty() && runs.back().second == y - 1)
            runs.back().second = y;
        else
            runs.push_back({y, y});
    }
    return runs;
}

// A frame four lines tall, its corners ┌ ┐ └ ┘ and sides │, as receipt layouts draw them.
TEST(GlyphCells, AFrameOfBoxDrawingCharactersJoinsAcrossCharactersAndLines) {
    const std::string frame = "┌────┐\n│ab  │\n│    │\n└────┘\n";
    // The same frame from the Katakana table's graphics (ESC t 1), as encoders send it.
    const std::string katakana =
        "\x1B\x74\x01\x98\x95\x95\x95\x95\x99\n\x96"
        "ab  \x96\n\x96    \x96\n\x9A\x95\x95\x95\x95\x9B\n";
    const std::string spacings[] = {"", "\x1B\x33\x40", "\x1B\x33\x18"};
    for (const TextStyle& style : kStyles) {
        for (const std::string& spacing : spacings) {
            SCOPED_TRACE(std::string(style.name) + ", line spacing " +
                         (spacing.empty() ? "default" : std::to_string(uint8_t(spacing[2]))));
            const MonoCanvas paper = Printed(kUtf8Text + spacing + style.bytes + frame);
            EXPECT_TRUE(SameDots(Printed(spacing + style.bytes + katakana), paper));
            const Box box = BlackBox(paper);
            // Each side is one unbroken stroke from the top corner to the bottom one.
            const Box sides = BlackBox(paper.Rows(paper.Height() / 2, 1));
            for (const int side : {sides.left, sides.right}) {
                const auto runs = InkRuns(paper, side);
                ASSERT_EQ(runs.size(), 1u) << "gaps in the side at x " << side;
                EXPECT_GT(runs[0].second - runs[0].first, paper.Height() / 2);
            }
            // The top rule is one unbroken row of ink from corner to corner.
            bool joined = false;
            for (int y = box.top; y <= box.bottom && !joined; ++y) {
                joined = true;
                for (int x = box.left; x <= box.right && joined; ++x) joined = paper.Dot(x, y);
            }
            EXPECT_TRUE(joined);
        }
    }
}

// Block elements fill their cells: a column of full blocks is solid at any line spacing, while
// a lower eighth stays a thin rule.
TEST(GlyphCells, BlocksFillTheirCellsAndRulesStayThin) {
    for (const TextStyle& style : kStyles) {
        SCOPED_TRACE(style.name);
        const MonoCanvas blocks = Printed(kUtf8Text + style.bytes + "█\n█\n█\n");
        const Box box = BlackBox(blocks);
        EXPECT_EQ(box.top, 0);
        EXPECT_EQ(blocks.BlackDots(), long(box.right - box.left + 1) * (box.bottom - box.top + 1));
        const MonoCanvas rule = Printed(kUtf8Text + style.bytes + "▁▁▁\n");
        const Box ruleBox = BlackBox(rule);
        EXPECT_EQ(ruleBox.right - ruleBox.left + 1, 3 * (box.right - box.left + 1));
        EXPECT_LT(ruleBox.bottom - ruleBox.top + 1, (box.bottom - box.top + 1) / 3 / 4);
    }
}

}  // namespace
