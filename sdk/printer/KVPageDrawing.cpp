/*
 * Draws rectangles, text, codes and images at chosen places on a page-mode page. Each drawing
 * takes one copy of the printer's settings, works out the object's size from it or from the
 * arguments, and has the PageLayout functions turn x and y into printer coordinates. Rectangles
 * then go out with their own corners, while the other objects pass through DrawAt, which moves the
 * print position first. Text, barcodes and images also have their top converted to the lower row
 * the printer expects.
 */
#include "KVPageDrawing.h"

#include <cstdint>
#include <string>

#include "PageLayout.h"
#include "SymbolModuleCount.h"

// Both coordinates are tested before the first write, so an unusable y cannot leave the horizontal
// position already moved.
template <typename Draw>
bool KVPageDrawing::DrawAt(std::optional<int> x, std::optional<int> y, Draw&& draw) {
    return x && y && printer_.SetHorizontalAbsolutePrintPosition(*x) &&
           printer_.SetVerticalAbsolutePrintPosition(*y) && draw();
}

bool KVPageDrawing::DrawRect(int x, int y, int width, int height, int colour) {
    const auto corners = PlaceRectangle(printer_.Settings(), x, y, width, height, 0);
    return corners &&
           printer_.DrawRectangle(corners->x0, corners->y0, corners->x1, corners->y1, colour);
}

bool KVPageDrawing::DrawBox(int x, int y, int width, int height, int borderWidth, int colour) {
    const KVPrintSettings settings = printer_.Settings();
    const auto outer = PlaceRectangle(settings, x, y, width, height, 0);
    // The border counts by its low byte, so 258 insets the inner rectangle by 2 dots.
    const auto inner = PlaceRectangle(settings, x, y, width, height, borderWidth & 0xFF);
    if (!outer || !inner) return false;
    printer_.DrawRectangle(outer->x0, outer->y0, outer->x1, outer->y1, colour);
    // The inside is 1 when the colour's low byte is 0, and 0 for any other colour.
    return printer_.DrawRectangle(inner->x0, inner->y0, inner->x1, inner->y1,
                                  (colour & 0xFF) == 0 ? 1 : 0);
}

template <typename Draw>
bool KVPageDrawing::DrawPlacedText(int x, int y, const char16_t* measured, Draw&& draw) {
    const KVPrintSettings settings = printer_.Settings();
    const KVObjectSize size = TextSize(settings, measured);
    int64_t top = PlaceY(settings, y, size.height);
    // A negative top skips this step, as the added offset could otherwise turn it into a
    // valid-looking row.
    if (top >= 0) top = TextBottom(settings, top, size);
    return DrawAt(FitsCommand(PlaceX(settings, x, size.width)), FitsCommand(top), draw);
}

bool KVPageDrawing::DrawText(int x, int y, const char* text) {
    // The converted copy serves for measuring alone; the printer gets the caller's original bytes.
    const std::u16string measured = MeasurableText(text);
    return DrawPlacedText(x, y, measured.c_str(), [&] { return printer_.PrintText(text); });
}

bool KVPageDrawing::DrawTextInGBK(int x, int y, const char16_t* text) {
    return DrawPlacedText(x, y, text, [&] { return printer_.PrintTextInGBK(text); });
}

bool KVPageDrawing::DrawTextInUTF8(int x, int y, const char16_t* text) {
    return DrawPlacedText(x, y, text, [&] { return printer_.PrintTextInUTF8(text); });
}

bool KVPageDrawing::DrawBarcode(int x, int y, int type, const char* data) {
    const KVPrintSettings settings = printer_.Settings();
    const KVObjectSize size = BarcodeSize(settings, type, data);
    int64_t top = PlaceY(settings, y, size.height);
    if (top >= 0) top = BarcodeBottom(settings, top);
    return DrawAt(FitsCommand(PlaceX(settings, x, size.width)), FitsCommand(top),
                  [&] { return printer_.PrintBarcode(type, data); });
}

bool KVPageDrawing::DrawQRCode(int x, int y, int moduleSize, int level, const char* data) {
    const KVPrintSettings settings = printer_.Settings();
    // Widening before the multiplication keeps a large module size from overflowing int. With
    // 4-dot modules, a 25-module code is 100 dots wide and high.
    const int64_t side = int64_t{moduleSize} * GetQRCodeModuleCount(data, level);
    return DrawAt(FitsCommand(PlaceX(settings, x, side)), FitsCommand(PlaceY(settings, y, side)),
                  [&] { return printer_.PrintQRCode(moduleSize, level, data); });
}

bool KVPageDrawing::DrawImage(int x, int y, const KVImageInput& image, int method) {
    const KVPrintSettings settings = printer_.Settings();
    int64_t top = PlaceY(settings, y, image.height);
    // The printer puts an image on its bottom row.
    if (top >= 0) top += int64_t{image.height} - 1;
    return DrawAt(FitsCommand(PlaceX(settings, x, image.width)), FitsCommand(top),
                  [&] { return printer_.PrintGraphicsImage(image, method); });
}
