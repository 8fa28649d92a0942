// The Page_ family of the flat interface: the receipt printer's page mode. Placement against the
// remembered page area (KVPageDrawing) happens under one hold of the handle.
#include "KVPageDrawing.h"
#include "PrinterCall.h"
#include "kvsdk.h"

extern "C" {

// Goes straight to the printer object, without KVPageDrawing: units and area are plain numbers,
// not an object to be placed.
int Page_EnterPageMode(KVPrinterHandle* handle, int horizontalUnit, int verticalUnit, int x, int y,
                       int width, int height) {
    return OnPosPrinter(handle, [=](KVPosPrinter& p) {
        return p.EnterPageMode(horizontalUnit, verticalUnit, x, y, width, height);
    });
}

int Page_SetPageArea(KVPrinterHandle* handle, int x, int y, int width, int height) {
    return OnPosPrinter(handle,
                        [=](KVPosPrinter& p) { return p.SetPageArea(x, y, width, height); });
}

// Directions 1 and 3 make PlaceX measure against the area's height and PlaceY against its width,
// so the direction matters to placement codes as well as to the printer.
int Page_SetPageDrawDirection(KVPrinterHandle* handle, int direction) {
    return OnPosPrinter(handle, [=](KVPosPrinter& p) { return p.SetPageDrawDirection(direction); });
}

// The value goes on as an absolute position; codes such as kPageCentre are not resolved here.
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

// The KVPageDrawing is a temporary made around the held printer, so no drawing object is carried
// over from one call to the next.
int Page_DrawRect(KVPrinterHandle* handle, int x, int y, int width, int height, int colour) {
    return OnPosPrinter(handle, [=](KVPosPrinter& p) {
        return KVPageDrawing(p).DrawRect(x, y, width, height, colour);
    });
}

int Page_DrawBox(KVPrinterHandle* handle, int x, int y, int width, int height, int borderWidth,
                 int colour) {
    return OnPosPrinter(handle, [=](KVPosPrinter& p) {
        return KVPageDrawing(p).DrawBox(x, y, width, height, borderWidth, colour);
    });
}

// The pointer is copied, not the text, so the string has to stay valid until the call returns.
int Page_DrawText(KVPrinterHandle* handle, int x, int y, const char* text) {
    return OnPosPrinter(handle,
                        [=](KVPosPrinter& p) { return KVPageDrawing(p).DrawText(x, y, text); });
}

int Page_DrawTextInGBK(KVPrinterHandle* handle, int x, int y, const char16_t* text) {
    return OnPosPrinter(
        handle, [=](KVPosPrinter& p) { return KVPageDrawing(p).DrawTextInGBK(x, y, text); });
}

int Page_DrawTextInUTF8(KVPrinterHandle* handle, int x, int y, const char16_t* text) {
    return OnPosPrinter(
        handle, [=](KVPosPrinter& p) { return KVPageDrawing(p).DrawTextInUTF8(x, y, text); });
}

// Bar width, height and readable text are not parameters: BarcodeSize takes them from the
// remembered settings, so they must be set beforehand.
int Page_DrawBarcode(KVPrinterHandle* handle, int x, int y, int type, const char* data) {
    return OnPosPrinter(
        handle, [=](KVPosPrinter& p) { return KVPageDrawing(p).DrawBarcode(x, y, type, data); });
}

// Unlike the linear barcode, the module size comes with the call rather than from the settings.
int Page_DrawQRCode(KVPrinterHandle* handle, int x, int y, int moduleSize, int level,
                    const char* data) {
    return OnPosPrinter(handle, [=](KVPosPrinter& p) {
        return KVPageDrawing(p).DrawQRCode(x, y, moduleSize, level, data);
    });
}

int Page_DrawImage(KVPrinterHandle* handle, int x, int y, const unsigned char* data, int dataLength,
                   int width, int height, int bytesPerLine, int pixelType, int method) {
    (void)dataLength;
    // Built outside the lambda and captured by reference, which works because image outlives the
    // call.
    const KVImageInput image{data, width, height, bytesPerLine, pixelType};
    return OnPosPrinter(
        handle, [&](KVPosPrinter& p) { return KVPageDrawing(p).DrawImage(x, y, image, method); });
}

}  // extern "C"
