// The Page_ family of the flat interface: the receipt printer's page mode, with placement of
// objects against the remembered page area. A drawing function sends the horizontal position,
// the vertical position and the object as three calls, each holding the handle anew; the first
// failure ends it with 0 (what went out before stays sent).
#include <optional>

#include "text/KVLocalText.h"
#include "PageLayout.h"
#include "PrinterCall.h"
#include "SymbolModuleCount.h"
#include "kvsdk.h"

namespace {

std::optional<KVPrintSettings> SettingsOf(KVPrinterHandle* handle) {
    return CallOnHandle(handle, std::optional<KVPrintSettings>(), [](KVPrinterHandle& h) {
        return std::optional<KVPrintSettings>(h.Settings());
    });
}

// Reads the settings once, sizes the object with them (`sizeOf`), places it, moves a placed y
// that is not negative to where the printer wants it (`bottom`), then sends both positions and
// the object. A position that does not fit the commands sends nothing.
template <typename SizeOf, typename Bottom, typename Draw>
int DrawPlaced(KVPrinterHandle* handle, int x, int y, SizeOf&& sizeOf, Bottom&& bottom,
               Draw&& draw) {
    const auto settings = SettingsOf(handle);
    if (!settings) return 0;
    const KVObjectSize size = sizeOf(*settings);
    int64_t top = PlaceY(*settings, y, size.height);
    if (top >= 0) top = bottom(*settings, top, size);
    const auto placedX = FitsCommand(PlaceX(*settings, x, size.width));
    const auto placedY = FitsCommand(top);
    if (!placedX || !placedY) return 0;
    return Pos_SetHorizontalAbsolutePrintPosition(handle, *placedX) &&
                   Page_SetVerticalAbsolutePrintPosition(handle, *placedY) && draw()
               ? 1
               : 0;
}

// The corners of a rectangle placed on the page, when all of them fit the command.
struct PlacedRectangle {
    int x0, y0, x1, y1;
};

std::optional<PlacedRectangle> PlaceRectangle(const KVPrintSettings& settings, int x, int y,
                                              int width, int height, int inset) {
    const int64_t left = PlaceX(settings, x, width);
    const int64_t top = PlaceY(settings, y, height);
    const auto x0 = FitsCommand(left + inset);
    const auto y0 = FitsCommand(top + inset);
    const auto x1 = FitsCommand(left + width - 1 - inset);
    const auto y1 = FitsCommand(top + height - 1 - inset);
    if (!x0 || !y0 || !x1 || !y1) return std::nullopt;
    return PlacedRectangle{*x0, *y0, *x1, *y1};
}

int DrawPlacedRectangle(KVPrinterHandle* handle, const PlacedRectangle& r, int colour) {
    return OnPosPrinter(
        handle, [&](KVPosPrinter& p) { return p.DrawRectangle(r.x0, r.y0, r.x1, r.y1, colour); });
}

template <typename Draw>
int DrawText(KVPrinterHandle* handle, int x, int y, const char16_t* text, Draw&& draw) {
    return DrawPlaced(
        handle, x, y, [&](const KVPrintSettings& s) { return TextSize(s, text); }, TextBottom,
        draw);
}

// Byte text is measured in the characters of the user's locale; bytes that do not decode count
// one each.
std::u16string MeasurableText(const char* text) {
    if (text == nullptr) return std::u16string();
    if (const auto wide = LocalToWide(text)) return wide.get();
    std::u16string bytes;
    for (const char* c = text; *c != 0; ++c)
        bytes += static_cast<char16_t>(static_cast<unsigned char>(*c));
    return bytes;
}

int64_t KeepY(const KVPrintSettings&, int64_t y, const KVObjectSize&) {
    return y;
}

}  // namespace

extern "C" {

int Page_SetPageArea(KVPrinterHandle* handle, int x, int y, int width, int height) {
    return OnPosPrinter(
        handle, [=](KVPosPrinter& p) { return p.SetPageArea(x, y, width, height); },
        [=](KVPrintSettings& s) {
            s.pageAreaX = x & 0xFFFF;
            s.pageAreaY = y & 0xFFFF;
            s.pageAreaWidth = width & 0xFFFF;
            s.pageAreaHeight = height & 0xFFFF;
        });
}

int Page_SetPageDrawDirection(KVPrinterHandle* handle, int direction) {
    return OnPosPrinter(
        handle, [=](KVPosPrinter& p) { return p.SetPageDrawDirection(direction); },
        [=](KVPrintSettings& s) { s.pageDrawDirection = direction & 0xFF; });
}

int Page_SetVerticalAbsolutePrintPosition(KVPrinterHandle* handle, int dots) {
    return OnPosPrinter(handle,
                        [=](KVPosPrinter& p) { return p.SetVerticalAbsolutePrintPosition(dots); });
}

int Page_PrintPage(KVPrinterHandle* handle) {
    return OnPosPrinter(handle, [](KVPosPrinter& p) { return p.PrintPage(); });
}

int Page_ExitPageMode(KVPrinterHandle* handle) {
    return OnPosPrinter(handle, [](KVPosPrinter& p) { return p.ExitPageMode(); });
}

int Page_EnterPageMode(KVPrinterHandle* handle, int horizontalUnit, int verticalUnit, int x, int y,
                       int width, int height) {
    // Every setting the layout reads is sent too, so that layout and printer agree.
    return Pos_SetMotionUnit(handle, horizontalUnit, verticalUnit) &&
                   OnPosPrinter(handle, [](KVPosPrinter& p) { return p.SelectPageMode(); }) &&
                   Page_SetPageArea(handle, x, y, width, height) &&
                   Page_SetPageDrawDirection(handle, 0) && Pos_SetTextLineHeight(handle, 32) &&
                   Pos_SetAsciiTextCharRightSpacing(handle, 0) &&
                   Pos_SetKanjiTextCharSpacing(handle, 0, 0) && Pos_SetTextScale(handle, 0, 0) &&
                   Pos_SetBarcodeUnitWidth(handle, 2) && Pos_SetBarcodeHeight(handle, 60) &&
                   Pos_SetBarcodeReadableTextPosition(handle, 2) &&
                   Pos_SetBarcodeReadableTextFontType(handle, 0)
               ? 1
               : 0;
}

int Page_DrawRect(KVPrinterHandle* handle, int x, int y, int width, int height, int colour) {
    const auto settings = SettingsOf(handle);
    if (!settings) return 0;
    const auto rectangle = PlaceRectangle(*settings, x, y, width, height, 0);
    return rectangle ? DrawPlacedRectangle(handle, *rectangle, colour) : 0;
}

int Page_DrawBox(KVPrinterHandle* handle, int x, int y, int width, int height, int borderWidth,
                 int colour) {
    const auto settings = SettingsOf(handle);
    if (!settings) return 0;
    const auto outer = PlaceRectangle(*settings, x, y, width, height, 0);
    const auto inner = PlaceRectangle(*settings, x, y, width, height, borderWidth & 0xFF);
    if (!outer || !inner) return 0;
    // The frame is the outer rectangle with its inside painted back in the other colour.
    DrawPlacedRectangle(handle, *outer, colour);
    return DrawPlacedRectangle(handle, *inner, (colour & 0xFF) == 0 ? 1 : 0);
}

int Page_DrawText(KVPrinterHandle* handle, int x, int y, const char* text) {
    const std::u16string measured = MeasurableText(text);
    return DrawText(handle, x, y, measured.c_str(), [&] { return Pos_PrintText(handle, text); });
}

int Page_DrawTextInGBK(KVPrinterHandle* handle, int x, int y, const char16_t* text) {
    return DrawText(handle, x, y, text, [&] { return Pos_PrintTextInGBK(handle, text); });
}

int Page_DrawTextInUTF8(KVPrinterHandle* handle, int x, int y, const char16_t* text) {
    return DrawText(handle, x, y, text, [&] { return Pos_PrintTextInUTF8(handle, text); });
}

int Page_DrawBarcode(KVPrinterHandle* handle, int x, int y, int type, const char* data) {
    return DrawPlaced(
        handle, x, y, [&](const KVPrintSettings& s) { return BarcodeSize(s, type, data); },
        [](const KVPrintSettings& s, int64_t top, const KVObjectSize&) {
            return BarcodeBottom(s, top);
        },
        [&] { return Pos_PrintBarcode(handle, type, data); });
}

int Page_DrawQRCode(KVPrinterHandle* handle, int x, int y, int moduleSize, int level,
                    const char* data) {
    const int64_t side = int64_t{moduleSize} * GetQRCodeModuleCount(data, level);
    return DrawPlaced(
        handle, x, y,
        [=](const KVPrintSettings&) {
            return KVObjectSize{side, side};
        },
        KeepY, [&] { return Pos_PrintQRCode(handle, moduleSize, level, data); });
}

int Page_DrawImage(KVPrinterHandle* handle, int x, int y, const unsigned char* data, int dataLength,
                   int width, int height, int bytesPerLine, int pixelType, int method) {
    return DrawPlaced(
        handle, x, y,
        [=](const KVPrintSettings&) {
            return KVObjectSize{width, height};
        },
        [](const KVPrintSettings&, int64_t top, const KVObjectSize& size) {
            return top + size.height - 1;
        },
        [&] {
            return Pos_PrintGraphicsImage(handle, data, dataLength, width, height, bytesPerLine,
                                          pixelType, method);
        });
}

}  // extern "C"
