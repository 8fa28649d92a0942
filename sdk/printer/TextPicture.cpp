/*
 * Checks the arguments of a text print, lays the text out and draws it into a one-bit picture.
 * Make tests the text, size, alignment and width in that order and reports the first that fails
 * through Refuse, with a code and a sentence for the user. Only then does it take the font lock,
 * which it holds through layout and drawing because the laid glyphs point into shared faces.
 * `reason` is written only on refusal.
 */
#include "TextPicture.h"

#include <unicode/utf8.h>

#include <cstring>

#include "TextFonts.h"
#include "TextLayout.h"
#include "TextRaster.h"
#include "kvsdk_types.h"

namespace {

// The characters of well-formed UTF-8; false at the first byte that is not (overlong forms,
// surrogates and values past U+10FFFF included), with its offset in `badAt`.
bool DecodeUtf8(const char* text, std::u32string* characters, size_t* badAt) {
    const int32_t length = static_cast<int32_t>(std::strlen(text));
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(text);
    for (int32_t at = 0; at < length;) {
        // U8_NEXT moves `at` past what it read, so the start is kept to report where a bad
        // sequence begins: a stray 0xFF after "ab" gives 2.
        const int32_t start = at;
        UChar32 c = 0;
        U8_NEXT(bytes, at, length, c);
        if (c < 0) {
            *badAt = static_cast<size_t>(start);
            return false;
        }
        characters->push_back(static_cast<char32_t>(c));
    }
    return true;
}

int Refuse(int code, const std::string& why, std::string* reason) {
    *reason = why;
    return code;
}

}  // namespace

int TextPicture::Make(const char* utf8Text, const char* fontFamily, int fontPixelSize,
                      int paperWidthDots, int alignment, KVMonoBitmap* bitmap,
                      std::string* reason) {
    std::u32string text;
    size_t badAt = 0;
    if (utf8Text == nullptr) return Refuse(KV_ERROR_TEXT_NOT_UTF8, "No text", reason);
    // The length is tested first because DecodeUtf8 counts in 32-bit signed offsets.
    if (std::strlen(utf8Text) > 0x7FFFFFFF || !DecodeUtf8(utf8Text, &text, &badAt)) {
        return Refuse(KV_ERROR_TEXT_NOT_UTF8,
                      "The text is not UTF-8 (byte " + std::to_string(badAt) + ")", reason);
    }
    if (fontPixelSize < kSmallestPixelSize || fontPixelSize > kLargestPixelSize) {
        return Refuse(KV_ERROR_FONT_SIZE,
                      "The font size " + std::to_string(fontPixelSize) + " px is outside " +
                          std::to_string(kSmallestPixelSize) + "-" +
                          std::to_string(kLargestPixelSize) + " px",
                      reason);
    }
    if (alignment < 0 || alignment > 2) {
        return Refuse(KV_ERROR_ALIGNMENT,
                      "The alignment " + std::to_string(alignment) + " is not 0, 1 or 2", reason);
    }
    if (paperWidthDots < 1 || paperWidthDots > kWidestPaper) {
        return Refuse(KV_ERROR_PAPER_WIDTH,
                      "The paper width " + std::to_string(paperWidthDots) + " dots is outside 1-" +
                          std::to_string(kWidestPaper) + " dots",
                      reason);
    }
    *bitmap = KVMonoBitmap();
    // Empty text succeeds with an empty bitmap and needs no font. The refusals above leave the
    // caller's bitmap as it was; those below leave it empty.
    if (text.empty()) return KV_SUCCESS;

    TextFonts& fonts = TextFonts::Instance();
    const auto lock = fonts.Lock();
    const std::string family =
        fontFamily != nullptr && *fontFamily != '\0' ? fontFamily : TextFonts::DefaultFamily();
    // Font 0 is also what the layout falls back to when another font cannot be loaded, so it must
    // load before any text is laid out.
    if (fonts.Face(family, 0, fontPixelSize) == nullptr) {
        return Refuse(KV_ERROR_NO_FONT, "No font is installed for \"" + family + "\"", reason);
    }
    TextLayout layout(family, fontPixelSize, paperWidthDots, alignment);
    if (!layout.Lay(text, kTallestPicture)) {
        return Refuse(KV_ERROR_PAPER_WIDTH,
                      "The paper width " + std::to_string(paperWidthDots) +
                          " dots is narrower than one character of the text (" +
                          std::to_string(layout.WidestCluster()) + " dots at " +
                          std::to_string(fontPixelSize) + " px)",
                      reason);
    }
    // Layout stops soon after passing the limit, so Height() shows that the text is too tall but
    // not by how much; the message therefore gives only the limit. A picture of exactly that
    // height is accepted.
    if (layout.Height() > kTallestPicture) {
        return Refuse(KV_ERROR_TEXT_TOO_LONG,
                      "The text is longer than " + std::to_string(kTallestPicture) +
                          " dots as a picture, at most " + std::to_string(kTallestPicture) +
                          " dots print as one (split it, or take a smaller size)",
                      reason);
    }
    DrawTextLayout(layout, paperWidthDots, bitmap);
    return KV_SUCCESS;
}
