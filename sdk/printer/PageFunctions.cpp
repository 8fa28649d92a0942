// The Page_ family of the flat interface: the receipt printer's page mode, with placement of
// objects against the remembered page area. A drawing function sends the horizontal position,
// the vertical position and the object as three calls, each holding the handle anew; the first
// failure ends it with 0 (what went out before stays sent).
#include <optional>

#include "KVLocalText.h"
#include "PageLayout.h"
#include "PrinterCall.h"
#include "SymbolModuleCount.h"
#include "kvsdk.h"

namespace {

std::optional<KVPrintSettings> SettingsOf(KVPrinterHandle* handle) {
    return CallOnHandle(handle, std::optional<KVPrintSettings>(), [](KVPrinterHandle& h) {
        return std::optional<KVPrintSettings>(h.settings);
    });
}

// Reads the settings once, sizes the object with them (`sizeOf`), places it, moves a placed y
// that is not negative to where the printer wants it (`bottom`), then sends both positions and
// the object.
template <typename SizeOf, typename Bottom, typename Draw>
int DrawPlaced(KVPrinterHandle* handle, int x, int y, SizeOf&& sizeOf, Bottom&& bottom,
               Draw&& draw) {
    const auto settings = SettingsOf(handle);
    if (!settings) return 0;
    const KVObjectSize size = sizeOf(*settings);
    const int placedX = PlaceX(*settings, x, size.width);
    int placedY = PlaceY(*settings, y, size.height);
    if (placedY >= 0) placedY = bottom(*settings, placedY, size);
    return Pos_SetHorizontalAbsolutePrintPosition(handle, placedX) &&
                   Page_SetVerticalAbsolutePrintPosition(handle, placedY) && draw()
               ? 1
               : 0;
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

int KeepY(const KVPrintSettings&, int y, const KVObjectSize&) {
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
    const int x0 = PlaceX(*settings, x, width);
    const int y0 = PlaceY(*settings, y, height);
    return OnPosPrinter(handle, [=](KVPosPrinter& p) {
        return p.DrawRectangle(x0, y0, x0 + width - 1, y0 + height - 1, colour);
    });
}

int Page_DrawBox(KVPrinterHandle* handle, int x, int y, int width, int height, int borderWidth,
                 int colour) {
    const auto settings = SettingsOf(handle);
    if (!settings) return 0;
    const int x0 = PlaceX(*settings, x, width);
    const int y0 = PlaceY(*settings, y, height);
    const int x1 = x0 + width - 1;
    const int y1 = y0 + height - 1;
    const int border = borderWidth & 0xFF;
    const int inner = (colour & 0xFF) == 0 ? 1 : 0;
    // The frame is the outer rectangle with its inside painted back in the other colour.
    OnPosPrinter(handle, [=](KVPosPrinter& p) { return p.DrawRectangle(x0, y0, x1, y1, colour); });
    return OnPosPrinter(handle, [=](KVPosPrinter& p) {
        return p.DrawRectangle(x0 + border, y0 + border, x1 - border, y1 - border, inner);
    });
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
        [](const KVPrintSettings& s, int top, const KVObjectSize&) {
            return BarcodeBottom(s, top);
        },
        [&] { return Pos_PrintBarcode(handle, type, data); });
}

int Page_DrawQRCode(KVPrinterHandle* handle, int x, int y, int moduleSize, int level,
                    const char* data) {
    const int side = moduleSize * GetQRCodeModuleCount(data, level);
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
        [](const KVPrintSettings&, int top, const KVObjectSize& size) {
            return top + size.height - 1;
        },
        [&] {
            return Pos_PrintGraphicsImage(handle, data, dataLength, width, height, bytesPerLine,
                                          pixelType, method);
        });
}

}  // extern "C"
