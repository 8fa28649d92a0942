#pragma once

#include <QImage>
#include <QString>
#include <optional>

#include "session/PrintOutcome.h"

// A user-defined character's two-byte code: c1 the high byte, c2 the low one.
struct UserKanjiCode {
    int c1;
    int c2;
};

// The code in the form's field: hexadecimal, "0x" allowed, at most two bytes ("0xFEA1" gives
// FE A1). Nothing for other text, so no code made of leftover bits is ever sent.
std::optional<UserKanjiCode> parseUserKanjiCode(const QString& text);

// The picture as the character's glyph: 24 x 24 dots (proportions ignored, nearest pixel), one
// bit per dot with a set bit black, whatever the picture's own palette says.
QImage userKanjiGlyph(const QImage& picture);

// Stores the glyph in the printer as the character `code`.
PrintOutcome defineUserKanji(KVPrinterHandle* handle, UserKanjiCode code, const QImage& glyph);
// Prints a GBK caption, then the character and four line ends.
PrintOutcome printUserKanji(KVPrinterHandle* handle, UserKanjiCode code);
