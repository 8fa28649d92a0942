#include "GlyphFont.h"

#include <algorithm>
#include <cmath>

#include "CellGraphics.h"

namespace {

// The full-width forms of the half-width katakana U+FF61-U+FF9F, which many CJK fonts lack.
constexpr char16_t kFullWidthKana[] =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホ"
    u"マミムメモヤユヨラリルレロワン゛゜";

char32_t FullWidthKana(char32_t halfWidth) {
    return halfWidth >= 0xFF61 && halfWidth <= 0xFF9F ? kFullWidthKana[halfWidth - 0xFF61] : 0;
}

// The glyph squeezed to half its width: a column is black where either of its two is.
MonoCanvas HalfWidth(const MonoCanvas& wide) {
    MonoCanvas narrow(wide.Width() / 2, wide.Height());
    for (int y = 0; y < wide.Height(); ++y) {
        for (int x = 0; x < narrow.Width(); ++x) {
            if (wide.Dot(2 * x, y) || wide.Dot(2 * x + 1, y)) narrow.SetDot(x, y);
        }
    }
    return narrow;
}

}  // namespace

GlyphFont::GlyphFont(const std::string& path, int face) {
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        return;
    }
    if (FT_New_Face(library_, path.c_str(), face, &face_) != 0) face_ = nullptr;
}

GlyphFont::~GlyphFont() {
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
}

const MonoCanvas& GlyphFont::Glyph(char32_t code, int cellWidth, int cellHeight) {
    const auto key = std::make_pair(code, cellWidth << 16 | cellHeight);
    auto found = cache_.find(key);
    if (found == cache_.end()) {
        if (cache_.size() >= kMaxCachedGlyphs) cache_.clear();
        found = cache_.emplace(key, Render(code, cellWidth, cellHeight)).first;
    }
    return found->second;
}

MonoCanvas GlyphFont::Render(char32_t code, int cellWidth, int cellHeight) {
    if (CellGraphics::Covers(code)) {
        const int stroke = LightStroke(cellHeight);
        return CellGraphics::Draw(code, cellWidth, cellHeight, cellHeight / 2, stroke, stroke);
    }
    if (face_ == nullptr || code == 0) return MissingGlyph(cellWidth, cellHeight);
    const FT_UInt index = FT_Get_Char_Index(face_, code);
    if (index == 0 && FullWidthKana(code) != 0) {
        return HalfWidth(Render(FullWidthKana(code), cellWidth * 2, cellHeight));
    }
    if (index == 0)
        return code == U' ' ? MonoCanvas(cellWidth, cellHeight)
                            : MissingGlyph(cellWidth, cellHeight);
    const GlyphPlacement placement = Placement(cellWidth, cellHeight);
    FT_Set_Pixel_Sizes(face_, 0, placement.pixelSize);
    if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) !=
        0) {
        return MissingGlyph(cellWidth, cellHeight);
    }
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // Centre the glyph's advance in the cell, so half-width and full-width forms both sit well;
    // ink that would stick out of the cell is moved in, never cut, while the cell can hold it.
    const int advance = int(slot->advance.x >> 6);
    const int width = int(bitmap.width), rows = int(bitmap.rows);
    const int left =
        std::max(0, std::min((cellWidth - advance) / 2 + slot->bitmap_left, cellWidth - width));
    const int top = std::max(0, std::min(placement.baseline - slot->bitmap_top, cellHeight - rows));
    MonoCanvas cell(cellWidth, cellHeight);
    for (int row = 0; row < rows; ++row) {
        const unsigned char* bits = bitmap.buffer + long(row) * bitmap.pitch;
        for (int column = 0; column < width; ++column) {
            if (bits[column >> 3] & (0x80 >> (column & 7))) cell.SetDot(left + column, top + row);
        }
    }
    return cell;
}

// Alphabetic characters (half-width cells) take the font's whole height, from the marks above
// its capitals to the bottom of its descenders, so the font is drawn at the size where that
// height fills the cell. Ideographs (full-width cells) fill their em box, which reaches a
// little below the baseline, and carry no marks: they keep the cell's full height.
GlyphFont::GlyphPlacement GlyphFont::Placement(int cellWidth, int cellHeight) const {
    const double ascent = face_->ascender, descent = -face_->descender;
    const double em = face_->units_per_EM;
    if (cellWidth >= cellHeight) {
        return {cellHeight, cellHeight - int(std::lround(cellHeight * kIdeographBelowBaseline))};
    }
    const int size = std::max(1, int(cellHeight * em / (ascent + descent)));
    const int used = int(std::lround(size * (ascent + descent) / em));
    return {size, (cellHeight - used) / 2 + int(std::lround(size * ascent / em))};
}

MonoCanvas GlyphFont::MissingGlyph(int cellWidth, int cellHeight) {
    MonoCanvas cell(cellWidth, cellHeight);
    const int right = cellWidth - 2;
    const int bottom = cellHeight - 3;
    cell.FillRect(1, 2, right, 2, true);
    cell.FillRect(1, bottom, right, bottom, true);
    cell.FillRect(1, 2, 1, bottom, true);
    cell.FillRect(right, 2, right, bottom, true);
    return cell;
}
