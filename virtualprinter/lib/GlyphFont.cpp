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

GlyphFont::GlyphFont(const std::string& path, int face, const std::vector<FontFile>& fallbacks) {
    if (FT_Init_FreeType(&library_) != 0) {
        library_ = nullptr;
        return;
    }
    face_ = Open({path, face});
    for (const FontFile& file : fallbacks) {
        if (const FT_Face fallback = Open(file)) fallbacks_.push_back(fallback);
    }
}

GlyphFont::~GlyphFont() {
    if (face_) FT_Done_Face(face_);
    for (const FT_Face fallback : fallbacks_) FT_Done_Face(fallback);
    if (library_) FT_Done_FreeType(library_);
}

FT_Face GlyphFont::Open(const FontFile& file) {
    FT_Face face = nullptr;
    return FT_New_Face(library_, file.path.c_str(), file.face, &face) == 0 ? face : nullptr;
}

bool GlyphFont::Has(char32_t code) {
    if (CellGraphics::Covers(code) || code == U' ' || FaceFor(code).first != nullptr) return true;
    return FullWidthKana(code) != 0 && FaceFor(FullWidthKana(code)).first != nullptr;
}

std::pair<FT_Face, FT_UInt> GlyphFont::FaceFor(char32_t code) {
    const auto known = faceFor_.find(code);
    if (known != faceFor_.end()) return known->second;
    std::pair<FT_Face, FT_UInt> found{nullptr, 0};
    if (face_ != nullptr && code != 0) found = {face_, FT_Get_Char_Index(face_, code)};
    for (size_t i = 0; i < fallbacks_.size() && found.second == 0 && code != 0; ++i) {
        found = {fallbacks_[i], FT_Get_Char_Index(fallbacks_[i], code)};
    }
    if (found.second == 0) found = {nullptr, 0};
    if (faceFor_.size() >= kMaxCachedGlyphs) faceFor_.clear();
    faceFor_.emplace(code, found);
    return found;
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
    // Half-width katakana the printer's own font lacks are its full-width forms squeezed, which
    // match the full-width text beside them better than another font's half-width forms.
    const bool ownFontHas = face_ != nullptr && FT_Get_Char_Index(face_, code) != 0;
    if (!ownFontHas && FullWidthKana(code) != 0 && Has(FullWidthKana(code))) {
        return HalfWidth(Render(FullWidthKana(code), cellWidth * 2, cellHeight));
    }
    const auto [face, index] = FaceFor(code);
    if (face == nullptr) {
        return code == U' ' ? MonoCanvas(cellWidth, cellHeight)
                            : MissingGlyph(cellWidth, cellHeight);
    }
    return Draw(face, index, cellWidth, cellHeight);
}

MonoCanvas GlyphFont::Draw(FT_Face face, FT_UInt index, int cellWidth, int cellHeight) {
    const GlyphPlacement placement = Placement(face, cellWidth, cellHeight);
    constexpr FT_Int32 kMono = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME;
    FT_Set_Pixel_Sizes(face, 0, placement.pixelSize);
    if (FT_Load_Glyph(face, index, kMono) != 0) return MissingGlyph(cellWidth, cellHeight);
    // A letter wider than its cell (a fallback font's W or Ш) is drawn smaller on the same
    // baseline rather than cut.
    const int inkWidth = int(face->glyph->bitmap.width);
    if (inkWidth > cellWidth) {
        FT_Set_Pixel_Sizes(face, 0, std::max(1, placement.pixelSize * cellWidth / inkWidth));
        if (FT_Load_Glyph(face, index, kMono) != 0) return MissingGlyph(cellWidth, cellHeight);
    }
    const FT_GlyphSlot slot = face->glyph;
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

// Alphabetic characters (half-width cells) take their font's whole height, from the marks above
// its capitals to the bottom of its descenders, so the font is drawn at the size where that
// height fills the cell. Ideographs (full-width cells) fill their em box, which reaches a
// little below the baseline, and carry no marks: they keep the cell's full height.
GlyphFont::GlyphPlacement GlyphFont::Placement(FT_Face face, int cellWidth, int cellHeight) {
    const double ascent = face->ascender, descent = -face->descender;
    const double em = face->units_per_EM;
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
