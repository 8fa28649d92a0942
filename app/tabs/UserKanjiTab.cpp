/*
 * Takes a user-defined character from typed code to printed sample. The hex text becomes two code
 * bytes, the picture a 24 x 24 one-bit glyph, and defineUserKanji sends that glyph under the code.
 * Define before printing, since printUserKanji sends only the code, not the glyph.
 */
#include "UserKanjiTab.h"

#include "ImagePreparation.h"

namespace {
constexpr int kGlyphDots = 24;
constexpr int kOneBitPixels = 1;
constexpr int kGbkEncoding = 0;
}  // namespace

std::optional<UserKanjiCode> parseUserKanjiCode(const QString& text) {
    bool ok = false;
    const uint value = text.trimmed().toUInt(&ok, 16);
    if (!ok || value > 0xFFFF) return std::nullopt;
    // FEA1 splits into c1 = 0xFE and c2 = 0xA1.
    return UserKanjiCode{static_cast<int>(value >> 8), static_cast<int>(value & 0xFF)};
}

QImage userKanjiGlyph(const QImage& picture) {
    return oneBitPicture(
        picture.scaled(kGlyphDots, kGlyphDots, Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

PrintOutcome defineUserKanji(KVPrinterHandle* handle, UserKanjiCode code, const QImage& glyph) {
    PrintOutcome outcome;
    // Qt pads each row to 4 bytes, so 24 dots take 4 bytes instead of 3 and the whole glyph 96.
    outcome << Pos_PrintUserKanjiImage(handle, code.c1, code.c2, glyph.constBits(),
                                       static_cast<int>(glyph.sizeInBytes()), glyph.width(),
                                       glyph.height(), glyph.bytesPerLine(), kOneBitPixels);
    return outcome;
}

PrintOutcome printUserKanji(KVPrinterHandle* handle, UserKanjiCode code) {
    // The code goes out as raw bytes, with no conversion from Unicode; the closing 0 ends the
    // string.
    const char characterAndLineEnds[] = {static_cast<char>(code.c1),
                                         static_cast<char>(code.c2),
                                         '\r',
                                         '\n',
                                         '\r',
                                         '\n',
                                         '\r',
                                         '\n',
                                         '\r',
                                         '\n',
                                         0};
    PrintOutcome outcome;
    // Mode and encoding come first so that the two code bytes are read as one GBK character.
    outcome << Pos_SetMultiByteMode(handle) << Pos_SetMultiByteEncoding(handle, kGbkEncoding)
            << Pos_PrintTextInGBK(handle, u"这是用户自定义汉字字型：")
            << Pos_PrintText(handle, characterAndLineEnds);
    return outcome;
}
