#include "TextRaster.h"

#include <algorithm>
#include <vector>

namespace {

// Darkens `grey` under the glyph's coverage, clipped to the picture.
void DrawGlyph(const GlyphImage& glyph, int penX, int baseline, int width, int height,
               std::vector<unsigned char>& grey) {
    const int x0 = penX + glyph.left;
    const int y0 = baseline - glyph.top;
    const int fromX = std::max(0, -x0);
    const int toX = std::min(glyph.width, width - x0);
    for (int y = std::max(0, -y0); y < glyph.rows && y0 + y < height; ++y) {
        const unsigned char* coverage = glyph.coverage.data() + y * glyph.width;
        unsigned char* row = grey.data() + static_cast<size_t>(y0 + y) * width + x0;
        for (int x = fromX; x < toX; ++x) {
            row[x] = std::min<unsigned char>(row[x], static_cast<unsigned char>(255 - coverage[x]));
        }
    }
}

}  // namespace

bool DrawTextLayout(const TextLayout& layout, int width, KVMonoBitmap* bitmap) {
    const int height = layout.Height();
    if (width <= 0 || height <= 0) return false;
    std::vector<unsigned char> grey(static_cast<size_t>(width) * static_cast<size_t>(height), 255);
    int top = 0;
    for (const LaidLine& line : layout.Lines()) {
        const int baseline = top + line.ascent;
        for (const LaidGlyph& glyph : line.glyphs) {
            const int penX = line.left + (glyph.x + 32) / 64;
            DrawGlyph(glyph.face->Glyph(glyph.glyph), penX, baseline + (glyph.y + 32) / 64, width,
                      height, grey);
        }
        top += line.ascent + line.descent;
    }
    return KVMonoBitmap::FromGreyAtLevel(grey.data(), static_cast<size_t>(width), width, height,
                                         128, bitmap);
}
