// The Label_ family of the flat interface: label pages and the label mode of receipt printers.
// Each returns 1 when the whole command was written and 0 otherwise, also for a bad handle.
#include "PrinterCall.h"
#include "kvsdk.h"

extern "C" {

// The lambda's bool says whether the printer object wrote the command; OnLabelPrinter turns it
// into the 1 or 0 returned here.
int Label_EnableLabelMode(KVPrinterHandle* handle) {
    return OnLabelPrinter(handle, [](KVLabelPrinter& p) { return p.EnableLabelMode(); });
}

int Label_DisableLabelMode(KVPrinterHandle* handle) {
    return OnLabelPrinter(handle, [](KVLabelPrinter& p) { return p.DisableLabelMode(); });
}

int Label_CalibrateLabel(KVPrinterHandle* handle) {
    return OnLabelPrinter(handle, [](KVLabelPrinter& p) { return p.CalibrateLabel(); });
}

int Label_FeedLabel(KVPrinterHandle* handle) {
    return OnLabelPrinter(handle, [](KVLabelPrinter& p) { return p.FeedLabel(); });
}

// The five numbers are copied into the lambda and passed on in the same order, with no range check
// at this level.
int Label_PageBegin(KVPrinterHandle* handle, int x, int y, int width, int height, int option) {
    return OnLabelPrinter(
        handle, [=](KVLabelPrinter& p) { return p.PageBegin(x, y, width, height, option); });
}

int Label_PageEnd(KVPrinterHandle* handle) {
    return OnLabelPrinter(handle, [](KVLabelPrinter& p) { return p.PageEnd(); });
}

// The number of copies is passed on as given, zero and negative values included.
int Label_PagePrint(KVPrinterHandle* handle, int copies) {
    return OnLabelPrinter(handle, [=](KVLabelPrinter& p) { return p.PagePrint(copies); });
}

// The lambda copies the pointer and not the characters, so the caller's text must stay valid until
// the function returns.
int Label_DrawTextInGBK(KVPrinterHandle* handle, int x, int y, int fontHeight, int option,
                        const char16_t* text) {
    return OnLabelPrinter(
        handle, [=](KVLabelPrinter& p) { return p.DrawTextInGBK(x, y, fontHeight, option, text); });
}

int Label_DrawTextInUTF8(KVPrinterHandle* handle, int x, int y, int fontHeight, int option,
                         const char16_t* text) {
    return OnLabelPrinter(handle, [=](KVLabelPrinter& p) {
        return p.DrawTextInUTF8(x, y, fontHeight, option, text);
    });
}

// The data is a byte string here, while the text functions take char16_t.
int Label_DrawBarcode(KVPrinterHandle* handle, int x, int y, int type, int height, int unitWidth,
                      int option, const char* data) {
    return OnLabelPrinter(handle, [=](KVLabelPrinter& p) {
        return p.DrawBarcode(x, y, type, height, unitWidth, option, data);
    });
}

int Label_DrawImage(KVPrinterHandle* handle, int x, int y, const unsigned char* data,
                    int dataLength, int width, int height, int bytesPerLine, int pixelType,
                    int method) {
    (void)dataLength;
    // The pixel layout is described by width, height, bytesPerLine and pixelType alone.
    const KVImageInput image{data, width, height, bytesPerLine, pixelType};
    // Capturing by reference is enough because image lives until this function returns, after the
    // lambda has run.
    return OnLabelPrinter(handle,
                          [&](KVLabelPrinter& p) { return p.DrawImage(x, y, image, method); });
}

}  // extern "C"
