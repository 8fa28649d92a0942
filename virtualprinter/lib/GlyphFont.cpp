#include "GlyphFont.h"

#include <algorithm>
#include <cmath>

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
    if (face_ == nullptr || code == 0) return MissingGlyph(cellWidth, cellHeight);
    const FT_UInt index = FT_Get_Char_Index(face_, code);
    if (index == 0 && FullWidthKana(code) != 0) {
        return HalfWidth(Render(FullWidthKana(code), cellWidth * 2, cellHeight));
    }
    if (index == 0)
        return code == U' ' ? MonoCanvas(cellWidth, cellHeight)
                            : MissingGlyph(cellWidth, cellHeight);
    FT_Set_Pixel_Sizes(face_, 0, cellHeight);
    if (FT_Load_Glyph(face_, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME) !=
        0) {
        return MissingGlyph(cellWidth, cellHeight);
    }
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // The baseline sits where the font's ascent ends when ascent and descent share the cell.
    const double ascent = face_->ascender;
    const double descent = -face_->descender;
    const int baseline = int(std::lround(cellHeight * ascent / (ascent + descent)));
    // Centre the glyph's advance in the cell, so half-width and full-width forms both sit well.
    const int advance = int(slot->advance.x >> 6);
    const int left = (cellWidth - advance) / 2 + slot->bitmap_left;
    const int top = baseline - slot->bitmap_top;
    MonoCanvas cell(cellWidth, cellHeight);
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const unsigned char* bits = bitmap.buffer + long(row) * bitmap.pitch;
        for (unsigned column = 0; column < bitmap.width; ++column) {
            if (bits[column >> 3] & (0x80 >> (column & 7))) {
                cell.SetDot(left + int(column), top + int(row));
            }
        }
    }
    return cell;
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
