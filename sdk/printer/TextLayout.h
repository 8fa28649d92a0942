#pragma once

#include <hb.h>

#include <cstdint>
#include <string>
#include <vector>

#include "TextFonts.h"

// One glyph placed on its line: pen position and offset in 1/64 dot from the line's left edge
// (x) and its baseline (y, downwards).
struct LaidGlyph {
    TextFace* face;
    unsigned int glyph;
    int x;
    int y;
};

// One printed line: its glyphs, left to right, and its height around the baseline in dots.
struct LaidLine {
    std::vector<LaidGlyph> glyphs;
    int ascent = 0;
    int descent = 0;
    int left = 0;   // dots from the picture's left edge to the line's first glyph, once aligned
    int width = 0;  // dots from the first glyph's pen position to the last one's advance
    // The characters of its paragraph it shows, [start, end), spaces at its end left out.
    size_t start = 0;
    size_t end = 0;
};

// Lays text out in lines of at most `width` dots: paragraphs at line feeds, the bidirectional
// order of each, fonts by character (TextFonts), shaping per run of one font, script and
// direction (HarfBuzz), lines broken where the line-breaking rules allow (a word longer than a
// whole line is broken between its characters), each line aligned: 0 at the paragraph's start
// (the right for a right-to-left paragraph), 1 centred, 2 at its end.
// Callers hold TextFonts::Lock() while they lay out and draw.
class TextLayout {
  public:
    TextLayout(std::string family, int pixelSize, int width, int alignment);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Lays out `text`; false when one of its characters alone is wider than the width. Lines
    // stop once they are taller than `tallest` dots in all (Height() then says more than that).
    bool Lay(const std::u32string& text, int tallest);

    const std::vector<LaidLine>& Lines() const { return lines_; }
    int Height() const { return height_; }
    // The advance of the widest character cluster seen, in dots.
    int WidestCluster() const { return widestCluster_; }

  private:
    // A stretch of one font, script and direction, shaped.
    struct Piece {
        size_t start, end;
        int level;
        bool space;
        TextFace* face;
        std::vector<hb_glyph_info_t> infos;
        std::vector<hb_glyph_position_t> positions;
        int64_t advance;  // 1/64 dot
    };
    struct Paragraph;

    void LayParagraph(const std::u32string& text);
    std::vector<Piece> Shape(const Paragraph& paragraph, size_t start, size_t end);
    Piece ShapePiece(const Paragraph& paragraph, size_t start, size_t end);
    // Breaks the pieces of one too-long word between its clusters; false for a cluster wider
    // than the line.
    bool SplitWord(const Paragraph& paragraph, std::vector<Piece>& word,
                   std::vector<std::vector<Piece>>& parts);
    // The advance of pieces in logical order, with or without the spaces that end them.
    static int64_t AdvanceOf(const std::vector<Piece>& pieces, bool withTrailingSpace);
    void FinishLine(const Paragraph& paragraph, std::vector<Piece>& pieces);
    TextFace* PrimaryFace();

    std::string family_;
    int pixelSize_;
    int width_;
    int alignment_;
    hb_buffer_t* buffer_;
    bool tooNarrow_ = false;
    int widestCluster_ = 0;
    int height_ = 0;
    int tallest_ = 0;
    std::vector<LaidLine> lines_;
};
