// The virtual printer's raster pictures in every form, user characters and line segments.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CommandFields.h"
#include "RasterDecoding.h"
#include "VirtualPrinter.h"

using namespace CommandFields;

// ---- Images --------------------------------------------------------------------------------

void VirtualPrinter::OnStandardRaster(const Command& command) {
    const uint8_t* b = command.bytes;
    const int bytesPerRow = Word(b + 4), rows = Word(b + 6), mode = DigitOrValue(b[3]);
    Log(command, "");
    const MonoCanvas image = RasterDecoding::PackedRows(b + 8, bytesPerRow, rows, kMaxDrawnWidth)
                                 .Scaled(mode & 1 ? 2 : 1, mode & 2 ? 2 : 1);
    PlaceObject(image, image.Height() - 1);
}

void VirtualPrinter::OnRunLengthRow(const Command& command) {
    const uint8_t* b = command.bytes;
    std::string row;
    if (!RasterDecoding::RunLengthRow(b + 5, command.length - 5, &row)) {
        Log(command, "malformed row, skipped");
        return;
    }
    Log(command, "");
    PlaceObject(RasterDecoding::PackedRows(reinterpret_cast<const uint8_t*>(row.data()), row.size(),
                                           1, kMaxDrawnWidth),
                0);
}

void VirtualPrinter::OnJbigBand(const Command& command) {
    const uint8_t* b = command.bytes;
    if (command.length < 10) {
        Log(command, "too short");
        return;
    }
    const int width = Word(b + 5), rows = b[7];
    std::string error;
    const MonoCanvas band =
        RasterDecoding::JbigBand(b + 8, command.length - 8, width, rows, kMaxDrawnWidth, &error);
    Log(command, "");
    if (band.Empty()) {
        Note(command, "not printed: " + error);
        MarkRefusal("JBIG band", "", error);
    } else {
        PlaceObject(band, band.Height() - 1);
    }
}

void VirtualPrinter::OnGraphicsBuffer(const Command& command) {
    // With a header of 7 bytes the function code is b[8] and its parameters start at b[9].
    HandleGraphics(command, 7);
}

void VirtualPrinter::OnBitImage(const Command& command) {
    const uint8_t* b = command.bytes;
    const int mode = b[2];
    const int dots = mode >= 32 ? 24 : 8;
    // The 8-dot modes print at about a third of the vertical density: each bit three dots tall.
    const int bitHeight = dots == 8 ? 3 : 1;
    const MonoCanvas image =
        RasterDecoding::BitImageColumns(b + 5, size_t(Word(b + 3)), dots, mode == 0 || mode == 32)
            .Scaled(1, bitHeight);
    Log(command, bitHeight > 1 ? "each bit 3 dots tall" : "");
    if (page_.On()) {
        page_.Draw(image, 0, 1 - image.Height());
        page_.MoveX(image.Width());
    } else {
        if (!line_.Fits(image.Width())) PrintLine(false);
        line_.Add(image, 0);
    }
}

void VirtualPrinter::OnDefineUserCharacter(const Command& command) {
    const uint8_t* b = command.bytes;
    const uint16_t code = uint16_t(b[2] << 8 | b[3]);
    userCharacters_[code] = RasterDecoding::BitImageColumns(b + 4, 24, 24, false);
    Log(command, "");
}

void VirtualPrinter::OnRuleSegments(const Command& command) {
    const uint8_t* b = command.bytes;
    Log(command, "");
    MonoCanvas rule(paperWidth_, 1);
    for (int segment = 0; segment < b[2]; ++segment) {
        const uint8_t* s = b + 3 + 4 * segment;
        rule.FillRect(Word(s), 0, Word(s + 2), 0, true);
    }
    if (page_.On()) {
        page_.Surface().Drawing().Draw(rule, 0, page_.Y());
    } else {
        if (!line_.Empty()) PrintLine(false);
        paper_.Print(rule, 0);
    }
}

// GS 8 L and GS ( L: store a raster graphic (function 70h), print the stored one (02h).
// `header` is the number of bytes before the function's own parameters.
void VirtualPrinter::HandleGraphics(const Command& command, size_t header) {
    const uint8_t* b = command.bytes;
    if (command.length < header + 2) {
        Log(command, "too short");
        return;
    }
    const uint8_t function = b[header + 1];
    if (function == 0x02 || function == 0x32) {
        Log(command, "");
        if (storedGraphics_.Empty())
            Note(command, "nothing stored");
        else
            PlaceObject(storedGraphics_, storedGraphics_.Height() - 1);
        return;
    }
    if (function != 0x70 || command.length < header + 10) {
        Log(command, "");
        return;
    }
    const uint8_t* p = b + header + 2;  // a bx by c xL xH yL yH data
    const int width = Word(p + 4), height = Word(p + 6);
    const size_t bytesPerRow = size_t(width + 7) / 8;
    const size_t available = command.length - (header + 10);
    const size_t rows = std::min<size_t>(size_t(height), bytesPerRow ? available / bytesPerRow : 0);
    // Scale factors are 1 or 2.
    storedGraphics_ = RasterDecoding::PackedRows(p + 8, bytesPerRow, rows, kMaxDrawnWidth)
                          .Scaled(std::clamp(int(p[1]), 1, 2), std::clamp(int(p[2]), 1, 2));
    Log(command, "");
}
