/*
 * Turns a family name into an ordered list of installed fonts and hands out loaded faces and drawn
 * glyphs from it. FamilyNamed runs the slow fontconfig sort once per name; FontFor, FontHas and
 * FontForAll search the resulting candidates, and the number they return or take is an index into
 * that list, so it means nothing with another family. Face turns such a number into a TextFace,
 * which shapes through HarfBuzz and draws through FreeType. The caches do no locking of their own,
 * so a caller takes Lock() first and keeps it while using a face or glyph.
 */
#include "TextFonts.h"

#include <hb-ft.h>

#include <algorithm>
#include <cmath>

namespace {

// Copies the first value, since the string fontconfig returns belongs to the pattern; empty when
// the pattern has no such value.
std::string StringOf(FcPattern* pattern, const char* object) {
    FcChar8* value = nullptr;
    return FcPatternGetString(pattern, object, 0, &value) == FcResultMatch
               ? reinterpret_cast<const char*>(value)
               : std::string();
}

// "Noto Sans Arabic" is a companion of "Noto Sans"; "Noto Sansa" is not.
bool IsCompanionOf(const std::string& name, const std::string& family) {
    return name.size() > family.size() && name.compare(0, family.size(), family) == 0 &&
           name[family.size()] == ' ';
}

bool HasCompanionName(FcPattern* pattern, const std::string& family) {
    FcChar8* value = nullptr;
    // A font can list several family names, so they are tried in turn until fontconfig reports no
    // further index.
    for (int i = 0; FcPatternGetString(pattern, FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        if (IsCompanionOf(reinterpret_cast<const char*>(value), family)) return true;
    }
    return false;
}

}  // namespace

// Takes over the caller's reference to the face; HarfBuzz adds one of its own. The size must be
// set before the HarfBuzz font is created, because that font takes its scale from the face.
TextFace::TextFace(FT_Face face, int pixelSize) : face_(face) {
    FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(pixelSize));
    font_ = hb_ft_font_create_referenced(face_);
    // Unhinted outlines: the advances HarfBuzz places glyphs by are then the ones drawn.
    hb_ft_font_set_load_flags(font_, FT_LOAD_DEFAULT | FT_LOAD_NO_HINTING);
    // FreeType gives both in 1/64 pixel, the descender negative below the baseline: -300 becomes
    // 300 / 64 = 4.69, rounded up to 5 dots.
    ascent_ = static_cast<int>(std::ceil(face_->size->metrics.ascender / 64.0));
    descent_ = static_cast<int>(std::ceil(-face_->size->metrics.descender / 64.0));
}

TextFace::~TextFace() {
    hb_font_destroy(font_);
    FT_Done_Face(face_);
}

const GlyphImage& TextFace::Glyph(unsigned int glyph) {
    const auto found = glyphs_.find(glyph);
    if (found != glyphs_.end()) return found->second;
    constexpr size_t kKeptBytes = 8u << 20;
    // The bound is tested before a glyph is added, so the total can pass 8 MiB by one glyph until
    // the next miss empties the whole cache.
    if (keptBytes_ > kKeptBytes) {
        glyphs_.clear();
        keptBytes_ = 0;
    }
    // The entry is made before drawing, so a glyph that fails to load or render stays as an empty
    // image and is not tried again until the cache is cleared.
    GlyphImage& image = glyphs_[glyph];
    // Light hinting moves outlines only up and down: the shaped advances still hold.
    if (FT_Load_Glyph(face_, glyph, FT_LOAD_TARGET_LIGHT) != 0 ||
        FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        return image;
    }
    const FT_Bitmap& bitmap = face_->glyph->bitmap;
    image.left = face_->glyph->bitmap_left;
    image.top = face_->glyph->bitmap_top;
    image.width = static_cast<int>(bitmap.width);
    image.rows = static_cast<int>(bitmap.rows);
    image.coverage.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.rows));
    for (int y = 0; y < image.rows; ++y) {
        // Source rows lie `pitch` bytes apart, which may differ from the width, so they are copied
        // one by one into a packed array: pixel (x, y) lands at y * width + x.
        const unsigned char* row = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
        std::copy(row, row + image.width, image.coverage.begin() + y * image.width);
    }
    keptBytes_ += image.coverage.size() + sizeof(GlyphImage);
    return image;
}

TextFonts& TextFonts::Instance() {
    // Never destroyed: a call on another thread may still be drawing while the process exits.
    static TextFonts* fonts = new TextFonts();
    return *fonts;
}

TextFonts::TextFonts() {
    FcInit();
    FT_Init_FreeType(&library_);
}

TextFonts::~TextFonts() {
    // Faces belong to the library, so they must go before it does.
    faces_.clear();
    for (auto& entry : families_) FcFontSetDestroy(entry.second.sorted);
    FT_Done_FreeType(library_);
}

void TextFonts::Sort(const std::string& family, Family& into) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcFalse keeps fonts that add no characters to those before them; trimming could drop a
    // companion that the regrouping below would move forward.
    into.sorted = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    FcPatternDestroy(pattern);
    if (into.sorted == nullptr) return;
    std::vector<Candidate> own, companions, others;
    for (int i = 0; i < into.sorted->nfont; ++i) {
        FcPattern* font = into.sorted->fonts[i];
        Candidate candidate{StringOf(font, FC_FILE), 0, nullptr};
        FcPatternGetInteger(font, FC_INDEX, 0, &candidate.index);
        FcPatternGetCharSet(font, FC_CHARSET, 0, &candidate.characters);
        if (candidate.file.empty() || candidate.characters == nullptr) continue;
        // The best match is taken whatever its name, so for a family that is not installed number
        // 0 is fontconfig's substitute.
        if (i == 0) {
            own.push_back(candidate);
        } else if (HasCompanionName(font, family)) {
            companions.push_back(candidate);
        } else {
            others.push_back(candidate);
        }
    }
    into.candidates = own;
    into.candidates.insert(into.candidates.end(), companions.begin(), companions.end());
    into.candidates.insert(into.candidates.end(), others.begin(), others.end());
}

TextFonts::Family& TextFonts::FamilyNamed(const std::string& family) {
    auto found = families_.find(family);
    if (found != families_.end()) return found->second;
    Family& made = families_[family];
    Sort(family, made);
    return made;
}

int TextFonts::FontFor(const std::string& family, char32_t character) {
    Family& fonts = FamilyNamed(family);
    const auto known = fonts.chosen.find(character);
    if (known != fonts.chosen.end()) return known->second;
    // The answer is remembered, 0 for a missing character included, so the candidates are searched
    // once per character and family.
    int chosen = 0;
    for (size_t i = 0; i < fonts.candidates.size(); ++i) {
        if (FcCharSetHasChar(fonts.candidates[i].characters, character)) {
            chosen = static_cast<int>(i);
            break;
        }
    }
    fonts.chosen.emplace(character, chosen);
    return chosen;
}

bool TextFonts::FontHas(const std::string& family, int font, char32_t character) {
    const Family& fonts = FamilyNamed(family);
    return font >= 0 && static_cast<size_t>(font) < fonts.candidates.size() &&
           FcCharSetHasChar(fonts.candidates[static_cast<size_t>(font)].characters, character);
}

int TextFonts::FontForAll(const std::string& family, const char32_t* characters, size_t count) {
    const Family& fonts = FamilyNamed(family);
    for (size_t i = 0; i < fonts.candidates.size(); ++i) {
        const FcCharSet* has = fonts.candidates[i].characters;
        size_t covered = 0;
        while (covered < count && FcCharSetHasChar(has, characters[covered])) ++covered;
        if (covered == count) return static_cast<int>(i);
    }
    return -1;
}

TextFace* TextFonts::Face(const std::string& family, int font, int pixelSize) {
    Family& fonts = FamilyNamed(family);
    if (font < 0 || static_cast<size_t>(font) >= fonts.candidates.size()) return nullptr;
    const Candidate& candidate = fonts.candidates[static_cast<size_t>(font)];
    // The key names the file, not the family, so families that fall back to the same file share
    // one face and its glyphs. A failed load is not remembered and is tried again on the next
    // call.
    const auto key = std::make_tuple(candidate.file, candidate.index, pixelSize);
    auto found = faces_.find(key);
    if (found != faces_.end()) return found->second.get();
    FT_Face face = nullptr;
    if (FT_New_Face(library_, candidate.file.c_str(), candidate.index, &face) != 0) return nullptr;
    return faces_.emplace(key, std::make_unique<TextFace>(face, pixelSize)).first->second.get();
}
