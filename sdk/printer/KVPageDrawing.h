#pragma once

#include <optional>

#include "KVImageInput.h"
#include "KVPosPrinter.h"

// Placed drawing in page mode, on a receipt printer: x and y are dots or KVPagePosition codes,
// placed against the page area the printer remembers, with the object's size from its remembered
// settings, read once per drawing. Each sends the horizontal position, the vertical position,
// then the object, and stops at the first failed write; a placement that does not fit the
// commands sends nothing. Uses only the printer's public operations.
class KVPageDrawing {
  public:
    explicit KVPageDrawing(KVPosPrinter& printer) : printer_(printer) {}

    bool DrawRect(int x, int y, int width, int height, int colour);
    // A frame: the rectangle, then its inside, `borderWidth` dots in, in the other colour.
    bool DrawBox(int x, int y, int width, int height, int borderWidth, int colour);
    // Byte text is measured in the characters of the user's locale.
    bool DrawText(int x, int y, const char* text);
    bool DrawTextInGBK(int x, int y, const char16_t* text);
    bool DrawTextInUTF8(int x, int y, const char16_t* text);
    bool DrawBarcode(int x, int y, int type, const char* data);
    bool DrawQRCode(int x, int y, int moduleSize, int level, const char* data);
    // Through the graphics buffer.
    bool DrawImage(int x, int y, const KVImageInput& image, int method);

  private:
    // Sends the placed positions, then draws.
    template <typename Draw>
    bool DrawAt(std::optional<int> x, std::optional<int> y, Draw&& draw);
    template <typename Draw>
    bool DrawPlacedText(int x, int y, const char16_t* measured, Draw&& draw);

    KVPosPrinter& printer_;
};
