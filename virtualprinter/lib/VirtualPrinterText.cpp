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
    // The note follows the command's own log entry, and printing goes ahead whatever is missing.
    NoteMissingGlyphs(command, characters);
    PrintCharacters(characters);
}

void VirtualPrinter::OnLineFeed(const Command& command) {
    Log(command, "");
    // In page mode the feed just moves the position down by the line height and nothing is printed
    // yet; otherwise it prints the line buffer.
    if (page_.On()) {
        paper_.EndTextLine(false);
        page_.NextLine(text_.lineHeight);
    } else {
        PrintLine(true);
    }
}

void VirtualPrinter::OnTab(const Command& command) {
    Log(command, "");
    constexpr int kTabStop = 8 * 12;
    if (page_.On()) {
        page_.Tab(kTabStop);
    } else {
        // Stops lie every 96 dots from the left margin. The division rounds down and 1 is added,
        // so a tab moves on even from a stop: 0 goes to 96, 96 to 192, 100 to 192.
        line_.SetX(text_.leftMargin + ((line_.X() - text_.leftMargin) / kTabStop + 1) * kTabStop);
        paper_.SeparateText();
    }
}

MonoCanvas VirtualPrinter::CharacterCell(const TextCharacter& character, int cellWidth,
                                         int cellHeight) {
    // The caller's cell size has no effect on a user character, which comes back as it was stored.
    // IsUserCharacter has already found the key, so at() cannot throw.
    if (IsUserCharacter(character)) return userCharacters_.at(character.gbkCode);
    return font_->Glyph(character.code, cellWidth, cellHeight);
}

bool VirtualPrinter::IsUserCharacter(const TextCharacter& character) const {
    return character.gbkCode != 0 && userCharacters_.count(character.gbkCode) != 0;
}

// Names each missing code once per command, in order of first appearance. User characters are
// skipped, as no font is asked for them.
void VirtualPrinter::NoteMissingGlyphs(const Command& command,
                                       const std::vector<TextCharacter>& characters) {
    std::vector<char32_t> missing;
    for (const TextCharacter& character : characters) {
        if (IsUserCharacter(character) || font_->Has(character.code)) continue;
        if (std::find(missing.begin(), missing.end(), character.code) == missing.end())
            missing.push_back(character.code);
    }
    if (missing.empty()) return;
    std::string named;
    for (const char32_t code : missing) {
        char codePoint[16];
        std::snprintf(codePoint, sizeof codePoint, "U+%04X", unsigned(code));
        named += (named.empty() ? "" : ", ") + std::string(codePoint);
        // Written only while empty, so a later command cannot replace it: code 0x4E2D at offset 12
        // gives "offset 12: U+4E2D".
        if (firstMissingGlyph_.empty())
            firstMissingGlyph_ = "offset " + std::to_string(command.offset) + ": " + codePoint;
    }
    Note(command, "no glyph in any font for " + named + ": printed as a box");
}

void VirtualPrinter::PrintCharacters(const std::vector<TextCharacter>& characters) {
    for (const TextCharacter& character : characters) {
        paper_.AddCharacter(character.code);
        const bool wide = character.wide;
        const MonoCanvas cell =
            text_.Styled(CharacterCell(character, text_.CellWidth(wide), text_.CellHeight(wide)));
        const int spacing = text_.Spacing(wide);
        const int leading = text_.Leading(wide);
        if (page_.On()) {
            // Subtracting the cell's own height puts the bottoms of tall and short cells on one
            // level.
            page_.Draw(cell, leading, kTextDescent - cell.Height());
            page_.MoveX(cell.Width() + spacing);
            continue;
        }
        // A character that does not fit prints the line first. This has to come before SetX below,
        // so that the leading is added to the position on the new line. The spacing after the cell
        // need not fit.
        if (!line_.Fits(cell.Width() + leading)) PrintLine(false);
        line_.SetX(line_.X() + leading);
        // A user character may have any shape, so its code says nothing about whether it reaches
        // the cell's bottom.
        const bool joins = CellGraphics::ReachesDown(character.code) && text_.CellsMayJoin() &&
                           !IsUserCharacter(character);
        // The spacing includes the leading, which SetX has already used: with leading 2 and
        // spacing 5, 3 remain to follow the cell.
        line_.Add(cell, spacing - leading, joins);
    }
}

// Draws plain font glyphs straight onto `target`, with no styles or user characters, and leaves
// the line and page positions alone. Wide cells are square and others half as wide: at height 24,
// 24 and 12 dots.
void VirtualPrinter::DrawTextRun(MonoCanvas* target, int x, int y,
                                 const std::vector<TextCharacter>& characters, int cellHeight) {
    for (const TextCharacter& character : characters) {
        const int cellWidth = character.wide ? cellHeight : cellHeight / 2;
        target->Draw(font_->Glyph(character.code, cellWidth, cellHeight), x, y);
        x += cellWidth;
    }
}

void VirtualPrinter::DrawTextRun(MonoCanvas* target, int x, int y, const std::string& utf8,
                                 int cellHeight) {
    DrawTextRun(target, x, y, TextDecoder::Utf8Characters(utf8), cellHeight);
}
