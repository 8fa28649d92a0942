// The virtual printer's text: characters into cells, the line buffer and the page.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CellGraphics.h"
#include "CommandFields.h"
#include "VirtualPrinter.h"

using namespace CommandFields;

// ---- Text ----------------------------------------------------------------------------------

void VirtualPrinter::OnText(const Command& command) {
    std::vector<TextCharacter> characters;
    decoder_.Decode(command.bytes, command.length, &characters);
    std::string shown;
    for (const TextCharacter& character : characters) AppendUtf8(&shown, character.code);
    LogWithData(command, "", shown);
    PrintCharacters(characters);
}

void VirtualPrinter::OnLineFeed(const Command& command) {
    Log(command, "");
    if (pageMode_) {
        EndTextLine(false);
        pageX_ = 0;
        pageY_ += lineHeight_;
    } else {
        PrintLine(true);
    }
}

void VirtualPrinter::OnTab(const Command& command) {
    Log(command, "");
    constexpr int kTabStop = 8 * 12;
    if (pageMode_) {
        pageX_ = (pageX_ / kTabStop + 1) * kTabStop;
    } else {
        line_.SetX(leftMargin_ + ((line_.X() - leftMargin_) / kTabStop + 1) * kTabStop);
        SeparateText();
    }
}

MonoCanvas VirtualPrinter::CharacterCell(const TextCharacter& character, int cellWidth,
                                         int cellHeight) {
    if (IsUserCharacter(character)) return userCharacters_.at(character.gbkCode);
    return font_->Glyph(character.code, cellWidth, cellHeight);
}

bool VirtualPrinter::IsUserCharacter(const TextCharacter& character) const {
    return character.gbkCode != 0 && userCharacters_.count(character.gbkCode) != 0;
}

MonoCanvas VirtualPrinter::StyledCell(const TextCharacter& character) {
    // Font B is the single-byte characters' smaller font; double-byte ones keep their 24 x 24.
    const bool fontB = style_.fontB && !character.wide;
    const int cellWidth = character.wide ? 24 : fontB ? 9 : 12;
    const int cellHeight = fontB ? 17 : 24;
    MonoCanvas cell = CharacterCell(character, cellWidth, cellHeight);
    if (style_.rotated) cell = cell.RotatedClockwise();
    cell = cell.Scaled(style_.widthMultiple, style_.heightMultiple);
    if (style_.bold) {
        const MonoCanvas plain = cell;
        for (int shift = 1; shift <= style_.widthMultiple; ++shift) cell.Draw(plain, shift, 0);
    }
    if (style_.underline > 0) {
        const int bottom = cell.Height() - 1;
        cell.FillRect(0, bottom - style_.underline + 1, cell.Width() - 1, bottom, true);
    }
    return style_.reverse ? cell.Inverted() : cell;
}

void VirtualPrinter::PrintCharacters(const std::vector<TextCharacter>& characters) {
    for (const TextCharacter& character : characters) {
        AppendUtf8(&lineText_, character.code);
        const MonoCanvas cell = StyledCell(character);
        const int spacing = character.wide ? (style_.kanjiLeftSpacing + style_.kanjiRightSpacing) *
                                                 style_.widthMultiple
                                           : style_.asciiRightSpacing * style_.widthMultiple;
        const int leading = character.wide ? style_.kanjiLeftSpacing * style_.widthMultiple : 0;
        if (pageMode_) {
            const int top = pageY_ + kTextDescent - cell.Height();
            page_.Drawing().Draw(cell, pageX_ + leading, top);
            pageX_ += cell.Width() + spacing;
            continue;
        }
        if (!line_.Fits(cell.Width() + leading)) PrintLine(false);
        line_.SetX(line_.X() + leading);
        const bool joins = CellGraphics::ReachesDown(character.code) && !style_.rotated &&
                           !style_.reverse && style_.underline == 0 && !IsUserCharacter(character);
        line_.Add(cell, spacing - leading, joins);
    }
}

// Draws UTF-8 text (barcode readable lines, label text) with its top-left corner at (x, y).
void VirtualPrinter::DrawTextRun(MonoCanvas* target, int x, int y, const std::string& utf8,
                                 int cellHeight) {
    for (char32_t code : TextDecoder::Utf8CodePoints(utf8)) {
        const bool wide = code >= 0x100;
        const int cellWidth = wide ? cellHeight : cellHeight / 2;
        target->Draw(font_->Glyph(code, cellWidth, cellHeight), x, y);
        x += cellWidth;
    }
}
