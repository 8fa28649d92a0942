#pragma once

#include <string>

#include "MonoCanvas.h"
#include "TextModeSettings.h"

// How text is set: the characters' style, the line's layout (alignment, left margin, line
// spacing) and the text mode (a double-byte encoding, or single-byte text from a code table).
// ESC @ brings all of it back to power-on.
struct TextStyle {
    // Line spacing at power-on and after ESC 2: the command references give it as 1/6 inch
    // (about 4.23 mm), which on this printer's 203 dots an inch is 34 dots.
    static constexpr int kDefaultLineSpacing = 34;

    int widthMultiple = 1;
    int heightMultiple = 1;
    bool bold = false;
    int underline = 0;
    int asciiRightSpacing = 0;
    int kanjiLeftSpacing = 0;
    int kanjiRightSpacing = 0;
    bool fontB = false;       // 9 x 17 single-byte characters instead of 12 x 24
    bool reverse = false;     // white on black
    bool rotated = false;     // each character turned a quarter clockwise
    bool upsideDown = false;  // whole lines turned half a turn

    int alignment = 0;
    int leftMargin = 0;
    int lineHeight = kDefaultLineSpacing;

    TextModeSettings mode;

    // ESC ! n: font, bold, double height and width, underline at once; FS ! n leaves the font.
    void SetPrintMode(uint8_t n, bool withFont);
    // The unstyled cell of a character: font B is the single-byte characters' smaller font;
    // double-byte ones keep their 24 x 24.
    int CellWidth(bool wide) const;
    int CellHeight(bool wide) const;
    // `cell` turned, scaled, emboldened, underlined and reversed as the style says.
    MonoCanvas Styled(MonoCanvas cell) const;
    // The room after a character, and before it (double-byte characters only).
    int Spacing(bool wide) const;
    int Leading(bool wide) const;
    // Whether cells can reach down into the line spacing: not once turned, reversed or
    // underlined.
    bool CellsMayJoin() const { return !rotated && !reverse && underline == 0; }
    // Where something `width` wide goes on paper `paperWidth` wide: at `left` when aligned
    // left, centred within the margin, or against the right edge.
    int AlignedX(int left, int width, int paperWidth) const;
};
