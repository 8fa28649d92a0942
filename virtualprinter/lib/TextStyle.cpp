/*
 * Turns the style settings into cell sizes, spacing and positions, and applies them to a
 * character's cell in Styled(), where each step works on the result of the one before.
 */
#include "TextStyle.h"

#include <algorithm>

void TextStyle::SetPrintMode(uint8_t n, bool withFont) {
    if (withFont) fontB = n & 0x01;
    bold = n & 0x08;
    heightMultiple = n & 0x10 ? 2 : 1;
    widthMultiple = n & 0x20 ? 2 : 1;
    underline = n & 0x80 ? 1 : 0;
}

int TextStyle::CellWidth(bool wide) const {
    return wide ? 24 : fontB ? 9 : 12;
}

int TextStyle::CellHeight(bool wide) const {
    return fontB && !wide ? 17 : 24;
}

MonoCanvas TextStyle::Styled(MonoCanvas cell) const {
    // Turned before scaling, so the multiples apply to width and height as they appear on paper.
    if (rotated) cell = cell.RotatedClockwise();
    cell = cell.Scaled(widthMultiple, heightMultiple);
    if (bold) {
        // Each shift draws the unbolded cell; strokes thicken by one dot per width multiple.
        const MonoCanvas plain = cell;
        for (int shift = 1; shift <= widthMultiple; ++shift) cell.Draw(plain, shift, 0);
    }
    if (underline > 0) {
        const int bottom = cell.Height() - 1;
        cell.FillRect(0, bottom - underline + 1, cell.Width() - 1, bottom, true);
    }
    return reverse ? cell.Inverted() : cell;
}

int TextStyle::Spacing(bool wide) const {
    return (wide ? kanjiLeftSpacing + kanjiRightSpacing : asciiRightSpacing) * widthMultiple;
}

int TextStyle::Leading(bool wide) const {
    return wide ? kanjiLeftSpacing * widthMultiple : 0;
}

int TextStyle::AlignedX(int left, int width, int paperWidth) const {
    switch (alignment) {
        case 1:
            // Margin 20 and width 100 on paper 576 give 20 + 456 / 2 = 248; anything too wide
            // starts at the margin.
            return leftMargin + std::max(0, paperWidth - leftMargin - width) / 2;
        case 2:
            return std::max(0, paperWidth - width);
        default:
            return left;
    }
}
