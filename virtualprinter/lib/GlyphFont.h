#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <string>
#include <utility>

#include "MonoCanvas.h"

// Draws characters into fixed cells (12 × 24 for single-byte text, 24 × 24 for double-byte
// text, smaller for the readable line under barcodes) from one fixed font file, without
// anti-aliasing, so that a render is the same on every machine with the same font package.
// Glyphs are cached. Not thread-safe: one instance per printer.
class GlyphFont {
  public:
    // WenQuanYi Zen Hei Mono, face 1 of the collection in Debian's fonts-wqy-zenhei.
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
    static constexpr int kDefaultFace = 1;

    explicit GlyphFont(const std::string& path = kDefaultPath, int face = kDefaultFace);
    ~GlyphFont();
    GlyphFont(const GlyphFont&) = delete;
    GlyphFont& operator=(const GlyphFont&) = delete;

    bool Loaded() const { return face_ != nullptr; }
    // The character in a cell of the given size; a character the font lacks (or every
    // character, when the font could not be loaded) is drawn as a hollow box.
    // Box-drawing and block characters are drawn to the cell's edges (CellGraphics.h).
    const MonoCanvas& Glyph(char32_t code, int cellWidth, int cellHeight);
    // How thick a light box-drawing stroke is in a cell `cellHeight` dots tall.
    static int LightStroke(int cellHeight) { return std::max(1, cellHeight / 12); }

  private:
    // Enough for every character of a long Chinese receipt in a few sizes.
    static constexpr size_t kMaxCachedGlyphs = 8192;

    // Ideographs' em box reaches this part of the em below the baseline.
    static constexpr double kIdeographBelowBaseline = 0.12;
    struct GlyphPlacement {
        int pixelSize;
        int baseline;  // rows from the cell's top
    };
    GlyphPlacement Placement(int cellWidth, int cellHeight) const;
    MonoCanvas Render(char32_t code, int cellWidth, int cellHeight);
    static MonoCanvas MissingGlyph(int cellWidth, int cellHeight);

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    std::map<std::pair<char32_t, int>, MonoCanvas> cache_;
};
