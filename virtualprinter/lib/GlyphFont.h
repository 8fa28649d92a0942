#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "FallbackFonts.h"
#include "MonoCanvas.h"

// Draws characters into fixed cells (12 × 24 for single-byte text, 24 × 24 for double-byte
// text, smaller for the readable line under barcodes) from the printer's own font, and a
// character it lacks from the first font of the fallback chain that has it, without
// anti-aliasing, so that a render is the same on every machine with the same font packages.
// Glyphs are cached. Not thread-safe: one instance per printer.
class GlyphFont {
  public:
    // WenQuanYi Zen Hei Mono, face 1 of the collection in Debian's fonts-wqy-zenhei.
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
    static constexpr int kDefaultFace = 1;

    explicit GlyphFont(const std::string& path = kDefaultPath, int face = kDefaultFace,
                       const std::vector<FontFile>& fallbacks = FallbackFonts::Installed());
    ~GlyphFont();
    GlyphFont(const GlyphFont&) = delete;
    GlyphFont& operator=(const GlyphFont&) = delete;

    // Whether the printer's own font could be loaded, and how many of the chain's.
    bool Loaded() const { return face_ != nullptr; }
    int FallbacksLoaded() const { return int(fallbacks_.size()); }
    // Whether the character is drawn as itself, not as the box of a missing glyph.
    bool Has(char32_t code);
    // The character in a cell of the given size; a character no font has is drawn as a
    // hollow box.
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
    static GlyphPlacement Placement(FT_Face face, int cellWidth, int cellHeight);
    MonoCanvas Render(char32_t code, int cellWidth, int cellHeight);
    static MonoCanvas Draw(FT_Face face, FT_UInt index, int cellWidth, int cellHeight);
    static MonoCanvas MissingGlyph(int cellWidth, int cellHeight);
    // The first face with a glyph for the character, with the glyph's index; null when none.
    std::pair<FT_Face, FT_UInt> FaceFor(char32_t code);
    FT_Face Open(const FontFile& file);

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    std::vector<FT_Face> fallbacks_;
    std::unordered_map<char32_t, std::pair<FT_Face, FT_UInt>> faceFor_;
    std::map<std::pair<char32_t, int>, MonoCanvas> cache_;
};
