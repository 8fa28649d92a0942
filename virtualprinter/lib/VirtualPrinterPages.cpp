// The virtual printer's page mode and label pages.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CommandFields.h"
#include "RasterDecoding.h"
#include "SymbolPainter.h"
#include "VirtualPrinter.h"

using namespace CommandFields;

// ---- Page mode -----------------------------------------------------------------------------

void VirtualPrinter::PrintPageOnPaper() {
    // The page goes down at its area's left edge; the text alignment that PrintBlock applies is
    // not used for it.
    paper_.Print(page_.Printed(), page_.AreaX());
}

void VirtualPrinter::OnSelectPageMode(const Command& command) {
    Log(command, "");
    // Text waiting in the line was sent before the page, so it has to reach the paper before page
    // mode takes over the drawing.
    PrintLine(false);
    page_.Enter();
}

void VirtualPrinter::OnSelectStandardMode(const Command& command) {
    Log(command, "");
    // Nothing is printed on this way out. A page reaches the paper only through OnPrintPage, which
    // has to run while page mode is still on.
    page_.Leave();
}

void VirtualPrinter::OnPageArea(const Command& command) {
    const uint8_t* b = command.bytes;
    page_.SetArea(Word(b + 2), std::min(Word(b + 6), kMaxPageWidth),
                  std::min(Word(b + 8), kMaxPageHeight));
    Log(command, "");
}

void VirtualPrinter::OnPageDirection(const Command& command) {
    const uint8_t* b = command.bytes;
    page_.Surface().SetDirection(DigitOrValue(b[2]));
    Log(command, "");
}

void VirtualPrinter::OnVerticalPosition(const Command& command) {
    const uint8_t* b = command.bytes;
    Log(command, "");
    if (page_.On()) page_.SetY(Word(b + 2));
}

void VirtualPrinter::OnRectangle(const Command& command) {
    const uint8_t* b = command.bytes;
    if (command.length < 14) {
        Log(command, "too short");
        return;
    }
    const uint8_t* p = b + 5;
    const int x0 = BigWord(p), y0 = BigWord(p + 2), x1 = BigWord(p + 4), y1 = BigWord(p + 6);
    Log(command, "");
    if (page_.On())
        page_.Surface().Drawing().FillRect(x0, y0, x1, y1, p[8] != 0);
    else
        Note(command, "outside page mode: not drawn");
}

void VirtualPrinter::OnPrintPage(const Command& command) {
    Log(command, "");
    // Serves both the form feed and the page print command. Outside page mode either one only
    // prints the waiting line, and an empty line feeds nothing.
    if (!page_.On()) {
        PrintLine(false);
        return;
    }
    PrintPageOnPaper();
    // After a form feed the printer is back in standard mode. After the page print command page
    // mode stays on, so the page can be added to or printed again.
    if (command.id == CommandId::FormFeed) page_.Leave();
}

// ---- Label pages ---------------------------------------------------------------------------

void VirtualPrinter::OnLabelPageBegin(const Command& command) {
    const uint8_t* b = command.bytes;
    label_.Begin(std::min(Word(b + 7), kMaxPageWidth), std::min(Word(b + 9), kMaxPageHeight));
    const MonoCanvas& label = label_.Canvas();
    Log(command, "");
    if (label.Width() > paperWidth_) Note(command, "wider than the paper: cut off");
}

void VirtualPrinter::OnLabelPageEnd(const Command& command) {
    // Nothing is left to do here: each label command draws on the label at once, and
    // OnLabelPagePrint does the printing.
    Log(command, "");
}

void VirtualPrinter::OnLabelPagePrint(const Command& command) {
    const uint8_t* b = command.bytes;
    Log(command, "");
    PrintLine(false);
    for (int copy = 0; copy < b[3] && paper_.Y() <= kMaxJobRows; ++copy) {
        const MonoCanvas& label = label_.Canvas();
        paper_.Reserve(label.Height() + kLabelGap).Draw(label, 0, paper_.Y());
        paper_.Advance(label.Height() + kLabelGap);
    }
}

void VirtualPrinter::OnLabelText(const Command& command) {
    const uint8_t* b = command.bytes;
    const int x = Word(b + 3), y = Word(b + 5), height = Word(b + 7);
    const size_t end = b[command.length - 1] == 0 ? command.length - 1 : command.length;
    std::vector<TextCharacter> characters;
    TextDecoder decoder;
    decoder.SetMode(text_.mode.LabelDecoderMode());
    decoder.Decode(b + 11, end - 11, &characters);
    std::string utf8;
    for (const TextCharacter& character : characters) AppendUtf8(&utf8, character.code);
    LogWithData(command, "", utf8);
    NoteMissingGlyphs(command, characters);
    DrawTextRun(label_.Drawing(), x, y, characters,
                height >= 8 ? std::min(height, kMaxLabelTextHeight) : 24);
    paper_.AddTextLine(utf8);
}

void VirtualPrinter::OnLabelBarcode(const Command& command) {
    const uint8_t* b = command.bytes;
    const int x = Word(b + 3), y = Word(b + 5);
    const size_t end = b[command.length - 1] == 0 ? command.length - 1 : command.length;
    const std::string data(reinterpret_cast<const char*>(b) + 11, end - 11);
    std::string readable, error;
    const MonoCanvas bars = SymbolPainter::Barcode(b[7], data, b[9], b[8], &readable, &error);
    LogWithData(command, "", data);
    if (bars.Empty()) Note(command, "not printed: " + error);
    if (!bars.Empty()) NoteSymbolText(std::string(SymbolPainter::BarcodeName(b[7])) + " " + data);
    MonoCanvas* drawing = label_.Drawing();
    drawing->Draw(bars.Empty() ? RefusalMark(SymbolPainter::BarcodeName(b[7]), data, error,
                                             drawing->Width() - x)
                               : bars,
                  x, y);
}

void VirtualPrinter::OnLabelBitmap(const Command& command) {
    const uint8_t* b = command.bytes;
    const int x = Word(b + 3), y = Word(b + 5), width = Word(b + 7), rows = Word(b + 9);
    Log(command, "");
    label_.Drawing()->Draw(
        RasterDecoding::PackedRows(b + 13, size_t(width + 7) / 8, size_t(rows), kMaxDrawnWidth), x,
        y);
}

void VirtualPrinter::OnLabelFeed(const Command& command) {
    Log(command, "");
    // The waiting line goes first, so that the gap falls below it.
    PrintLine(false);
    paper_.Feed(kLabelGap);
}
