#pragma once

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

// A glyph drawn as coverage (0 none ... 255 full), `left` and `top` from its pen position on the
// baseline (top upwards).
struct GlyphImage {
    int left = 0;
    int top = 0;
    int width = 0;
    int rows = 0;
    std::vector<unsigned char> coverage;
};

// One font file at one pixel size, ready to shape (HarfBuzz) and to draw (FreeType). Sizes are
// whole pixels: the printer's dots. Glyphs are drawn once and kept, up to a bound.
class TextFace {
  public:
    TextFace(FT_Face face, int pixelSize);
    ~TextFace();
    TextFace(const TextFace&) = delete;
    TextFace& operator=(const TextFace&) = delete;

    hb_font_t* Shaping() const { return font_; }
    // Above and below the baseline, in dots, as the font's own line spacing has them.
    int Ascent() const { return ascent_; }
    int Descent() const { return descent_; }
    // The glyph drawn; valid until the next call (the drawn glyphs kept are bounded: large
    // sizes of a CJK font would otherwise keep hundreds of megabytes).
    const GlyphImage& Glyph(unsigned int glyph);

  private:
    FT_Face face_;
    hb_font_t* font_;
    int ascent_;
    int descent_;
    std::unordered_map<unsigned int, GlyphImage> glyphs_;
    size_t keptBytes_ = 0;
};

// The fonts text is drawn with: for a family, the fonts fontconfig sorts after it, and for each
// character the first of them that has it. The family's own script companions come first
// ("Noto Sans" is followed by "Noto Sans Arabic", "Noto Sans Thai" …), so that one design
// carries every script where the family has one; fontconfig's order decides the rest, and
// decides alone for a family that is not installed.
//
// One set serves the whole process: loading a font is slow and FreeType faces are not safe to
// share between threads, so callers hold Lock() for as long as they use what it gives.
class TextFonts {
  public:
    static TextFonts& Instance();
    std::unique_lock<std::mutex> Lock() { return std::unique_lock<std::mutex>(mutex_); }

    // The family a NULL family name stands for.
    static const char* DefaultFamily() { return "Noto Sans"; }

    // The number, in `family`'s order, of the first font that has `character`; 0 (the family's
    // own font) when none has it, which then draws its box for a missing character.
    int FontFor(const std::string& family, char32_t character);
    // Whether font number `font` of the family has `character`.
    bool FontHas(const std::string& family, int font, char32_t character);
    // The number of the first font that has every one of the `count` characters, or -1: a run
    // of one script is best drawn by one font (a font made for another script may carry a few
    // of its letters, and not the marks that go with them).
    int FontForAll(const std::string& family, const char32_t* characters, size_t count);
    // That font at `pixelSize`; null when its file cannot be loaded.
    TextFace* Face(const std::string& family, int font, int pixelSize);

  private:
    struct Candidate {
        std::string file;
        int index;
        FcCharSet* characters;  // owned by the sorted set below
    };
    struct Family {
        FcFontSet* sorted = nullptr;
        std::vector<Candidate> candidates;
        std::unordered_map<char32_t, int> chosen;
    };

    TextFonts();
    ~TextFonts();
    Family& FamilyNamed(const std::string& family);
    static void Sort(const std::string& family, Family& into);

    std::mutex mutex_;
    FT_Library library_ = nullptr;
    std::map<std::string, Family> families_;
    std::map<std::tuple<std::string, int, int>, std::unique_ptr<TextFace>> faces_;
};
