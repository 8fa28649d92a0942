// The Pos_ family of the flat interface: the receipt printer's commands and text on a handle.
// Each returns 1 when the whole command was written and 0 otherwise, also for a bad handle.
#include <cstdint>

#include "PrinterCall.h"
#include "TextPicture.h"
#include "kvsdk.h"
#include "port/KVOpenError.h"

namespace {

// A signed offset as the black-mark commands take it: a sign flag and the magnitude.
int SignFlag(int offset) {
    // Zero counts as not negative and gives flag 0.
    return offset < 0 ? 1 : 0;
}
int Magnitude(int offset) {
    // Negated as long long, because the lowest int has no positive counterpart in int. The minus
    // applies before the mask: -20 gives 20, and -70000 gives 70000 & 0xFFFF, which is 4464.
    return offset < 0 ? -static_cast<long long>(offset) & 0xFFFF : offset;
}

// Packs the arguments that the four image functions share into the one value the printer object
// takes.
KVImageInput Image(const unsigned char* data, int width, int height, int bytesPerLine,
                   int pixelType) {
    return KVImageInput{data, width, height, bytesPerLine, pixelType};
}

}  // namespace

extern "C" {

// This is the pattern of the command functions: the lambda runs one method on the handle's receipt
// printer, and OnPosPrinter turns its bool into 1 or 0.
int Pos_ResetPrinter(KVPrinterHandle* handle) {
    return OnPosPrinter(handle, [](KVPosPrinter& p) { return p.ResetPrinter(); });
}

int Pos_PrintSelfTestPage(KVPrinterHandle* handle) {
    return OnPosPrinter(handle, [](KVPosPrinter& p) { return p.PrintSelfTestPage(); });
}

int Pos_SetMultiByteMode(KVPrinterHandle* handle) {
    return OnPosPrinter(handle, [](KVPosPrinter& p) { return p.SetMultiByteMode(); });
}

int Pos_SetMultiByteEncoding(KVPrinterHandle* handle, int encoding) {
    return OnPosPrinter(handle, [=](KVPosPrinter& p) { return p.SetMultiByteEncoding(encoding); });
}

int Pos_FeedLine(KVPrinterHandle* handle, int lines) {
    return OnPosPrinter(handle, [=](KVPosPrinter& p) { return p.FeedLine(lines); });
}

// The amount is in dots here and in lines for Pos_FeedLine, so the two are not interchangeable.
int Pos_FeedDot(KVPrinterHandle* handle, int dots) {
    return OnPosPrinter(handle, [=](KVPosPrinter& p) { return p.FeedDot(dots); });
}

int Pos_FullCutPaper(KVPrinterHandle* handle) {
    return OnPosPrinter(handle, [](KVPosPrinter& p) { return p.FullCutPaper(); });
}

int Pos_HalfCutPaper(KVPrinterHandle* handle) {
    return OnPosPrinter(handle, [](KVPosPrinter& p) { return p.HalfCutPaper(); });
}

int Pos_FeedAndHalfCutPaper(KVPrinterHandle* handle) {
    return OnPosPrinter(handle, [](KVPosPrinter& p) { return p.FeedAndHalfCutPaper(); });
}

int Pos_FullCutBlackMarkPaper(KVPrinterHandle* handle) {
    return OnPosPrinter(handle, [](KVPosPrinter& p) { return p.FullCutBlackMarkPaper(); });
}

int Pos_HalfCutBlackMarkPaper(KVPrinterHandle* handle) {
    return OnPosPrinter(handle, [](KVPosPrinter& p) { return p.HalfCutBlackMarkPaper(); });
}

int Pos_SetAlignment(KVPrinterHandle* handle, int alignment) {
    return OnPosPrinter(handle, [=](KVPosPrinter& p) { return p.SetAlignment(alignment); });
}

int Pos_SetLeftMargin(KVPrinterHandle* handle, int dots) {
    return OnPosPrinter(handle, [=](KVPosPrinter& p) { return p.SetLeftMargin(dots); });
}

int Pos_SetHorizontalAbsolutePrintPosition(KVPrinterHandle* handle, int dots) {
    return OnPosPrinter(
        handle, [=](KVPosPrinter& p) { return p.SetHorizontalAbsolutePrintPosition(dots); });
}

int Pos_SetTextLineHeight(KVPrinterHandle* handle, int dots) {
    return OnPosPrinter(handle, [=](KVPosPrinter& p) { return p.SetTextLineHeight(dots); });
}

int Pos_SetMotionUnit(KVPrinterHandle* handle, int horizontal, int vertical) {
    return OnPosPrinter(handle,
                        [=](KVPosPrinter& p) { return p.SetMotionUnit(horizontal, vertical); });
}

int Pos_SetTextScale(KVPrinterHandle* handle, int widthMultiple, int heightMultiple) {
    // The printer reads three bits of each multiple.
    return OnPosPrinter(handle, [=](KVPosPrinter& p) {
        // The width goes to bits 4 to 6 and the height to bits 0 to 2: width 1 and height 2 give
        // 0x12. The masks keep a large value out of the other field, so 8 counts as 0. TextSize
        // scales by the multiple plus one, so 0 means normal size.
        return p.SetTextScale((widthMultiple & 7) << 4 | (heightMultiple & 7));
    });
}

int Pos_SetTextBold(KVPrinterHandle* handle, int bold) {
    return OnPosPrinter(handle, [=](KVPosPrinter& p) { return p.SetTextBold(bold); });
}

int Pos_SetTextUnderline(KVPrinterHandle* handle, int underline) {
    return OnPosPrinter(handle, [=](KVPosPrinter& p) { return p.SetTextUnderline(underline); });
}

int Pos_SetAsciiTextCharRightSpacing(KVPrinterHandle* handle, int dots) {
    return OnPosPrinter(handle,
                        [=](KVPosPrinter& p) { return p.SetAsciiTextCharRightSpacing(dots); });
}

// Double-byte characters take a spacing on both sides, unlike ASCII ones, so two values go out in
// one call.
int Pos_SetKanjiTextCharSpacing(KVPrinterHandle* handle, int leftDots, int rightDots) {
    return OnPosPrinter(
        handle, [=](KVPosPrinter& p) { return p.SetKanjiTextCharSpacing(leftDots, rightDots); });
}

int Pos_KickOutDrawer(KVPrinterHandle* handle, int pin, int onTime, int offTime) {
    return OnPosPrinter(handle,
                        [=](KVPosPrinter& p) { return p.KickOutDrawer(pin, onTime, offTime); });
}

int Pos_Beep(KVPrinterHandle* handle, int count, int durationMs) {
    // The printer method gets the duration in steps of 100 ms, and integer division drops the
    // rest: 250 ms becomes 2, and anything from 0 to 99 becomes 0.
    return OnPosPrinter(handle, [=](KVPosPrinter& p) { return p.Beep(count, durationMs / 100); });
}

int Pos_SetPrintDensity(KVPrinterHandle* handle, int density) {
    return OnPosPrinter(handle, [=](KVPosPrinter& p) { return p.SetPrintDensity(density); });
}

int Pos_SetPrintSpeed(KVPrinterHandle* handle, int millimetresPerSecond) {
    return OnPosPrinter(handle,
                        [=](KVPosPrinter& p) { return p.SetPrintSpeed(millimetresPerSecond); });
}

// The arguments are plain dots and microseconds and are converted before the handle is used: 64
// dots become 64 / 8 - 1 = 7, and so do 71, since the shift drops the remainder.
int Pos_SetPrintHeatPara(KVPrinterHandle* handle, int heatDots, int heatOnTimeUs,
                         int heatOffTimeUs) {
    // The printer counts heated dots in groups of 8, less one, and times in units of 10 us.
    const int dotsField = static_cast<int>((static_cast<unsigned>(heatDots) >> 3) - 1);
    // The unsigned division drops the remainder, so 805 us and 800 us both give 80.
    const int onField = static_cast<int>(static_cast<unsigned>(heatOnTimeUs) / 10);
    const int offField = static_cast<int>(static_cast<unsigned>(heatOffTimeUs) / 10);
    return OnPosPrinter(
        handle, [=](KVPosPrinter& p) { return p.SetPrintHeatPara(dotsField, onField, offField); });
}

int Pos_EnableBlackMarkMode(KVPrinterHandle* handle) {
    return OnPosPrinter(handle, [](KVPosPrinter& p) { return p.EnableBlackMarkMode(); });
}

int Pos_DisableBlackMarkMode(KVPrinterHandle* handle) {
    return OnPosPrinter(handle, [](KVPosPrinter& p) { return p.DisableBlackMarkMode(); });
}

int Pos_SetBlackMarkFindLength(KVPrinterHandle* handle, int millimetres) {
    return OnPosPrinter(handle,
                        [=](KVPosPrinter& p) { return p.SetBlackMarkFindLength(millimetres); });
}

int Pos_FindBlackMark(KVPrinterHandle* handle) {
    return OnPosPrinter(handle, [](KVPosPrinter& p) { return p.FindBlackMark(); });
}

// An offset of -20 is passed as flag 1 and magnitude 20, and +20 as flag 0 and magnitude 20.
int Pos_SetBlackMarkPaperPrintPosition(KVPrinterHandle* handle, int offsetDots) {
    return OnPosPrinter(handle, [=](KVPosPrinter& p) {
        return p.SetBlackMarkPaperPrintPosition(SignFlag(offsetDots), Magnitude(offsetDots));
    });
}

// Split the same way as the print position; both helpers read the same offsetDots, so flag and
// magnitude agree.
int Pos_SetBlackMarkPaperCutPosition(KVPrinterHandle* handle, int offsetDots) {
    return OnPosPrinter(handle, [=](KVPosPrinter& p) {
        return p.SetBlackMarkPaperCutPosition(SignFlag(offsetDots), Magnitude(offsetDots));
    });
}

int Pos_PrintHorizontalLine(KVPrinterHandle* handle, int x1, int x2, int count) {
    return OnPosPrinter(handle,
                        [=](KVPosPrinter& p) { return p.PrintHorizontalLine(x1, x2, count); });
}

// The lambda captures starts and ends as pointers, so both arrays must stay valid until the call
// returns.
int Pos_PrintHorizontalLineSegments(KVPrinterHandle* handle, int count, const int* starts,
                                    const int* ends) {
    return OnPosPrinter(handle, [=](KVPosPrinter& p) {
        return p.PrintHorizontalLineSegments(count, starts, ends);
    });
}

int Pos_PrintNVImage(KVPrinterHandle* handle, int number) {
    return OnPosPrinter(handle, [=](KVPosPrinter& p) { return p.PrintNVImage(number); });
}

// Takes byte text, while the GBK and UTF-8 forms below take char16_t text, so a string cannot be
// passed from one to the other without converting it.
int Pos_PrintText(KVPrinterHandle* handle, const char* text) {
    return OnPosPrinter(handle, [=](KVPosPrinter& p) { return p.PrintText(text); });
}

int Pos_PrintTextInGBK(KVPrinterHandle* handle, const char16_t* text) {
    return OnPosPrinter(handle, [=](KVPosPrinter& p) { return p.PrintTextInGBK(text); });
}

int Pos_PrintTextInUTF8(KVPrinterHandle* handle, const char16_t* text) {
    return OnPosPrinter(handle, [=](KVPosPrinter& p) { return p.PrintTextInUTF8(text); });
}

int Pos_PrintTextAsImage(KVPrinterHandle* handle, const char* utf8Text, const char* fontFamily,
                         int fontPixelSize, int paperWidthDots, int alignment) {
    return CallOnHandle(handle, 0, [=](KVPrinterHandle& h) {
        KVMonoBitmap picture;
        std::string reason;
        const int refused = TextPicture::Make(utf8Text, fontFamily, fontPixelSize, paperWidthDots,
                                              alignment, &picture, &reason);
        if (refused != KV_SUCCESS) {
            SetOpenError(reason);
            return refused;
        }
        ClearOpenError();
        return picture.Height() == 0 || h.posPrinter.PrintTextPicture(picture) ? 1 : 0;
    });
}

// The remembered width multiplies the module count when a barcode is measured for the page: 2 dots
// and 95 modules make 190 dots.
int Pos_SetBarcodeUnitWidth(KVPrinterHandle* handle, int dots) {
    return OnPosPrinter(handle, [=](KVPosPrinter& p) { return p.SetBarcodeUnitWidth(dots); });
}

// The height covers the bars alone; BarcodeSize adds the readable text to it.
int Pos_SetBarcodeHeight(KVPrinterHandle* handle, int dots) {
    return OnPosPrinter(handle, [=](KVPosPrinter& p) { return p.SetBarcodeHeight(dots); });
}

// The page layout reads the position as bits: 1 is text above the bars, 2 below, and 3 both, which
// adds two text rows to the measured height.
int Pos_SetBarcodeReadableTextPosition(KVPrinterHandle* handle, int position) {
    return OnPosPrinter(
        handle, [=](KVPosPrinter& p) { return p.SetBarcodeReadableTextPosition(position); });
}

// ReadableTextHeight counts font 0 as 24 dots high and any other value as 18.
int Pos_SetBarcodeReadableTextFontType(KVPrinterHandle* handle, int font) {
    return OnPosPrinter(handle,
                        [=](KVPosPrinter& p) { return p.SetBarcodeReadableTextFontType(font); });
}

// Unit width, height and readable text are not parameters, so the Pos_SetBarcode functions have to
// be called before this one.
int Pos_PrintBarcode(KVPrinterHandle* handle, int type, const char* data) {
    return OnPosPrinter(handle, [=](KVPosPrinter& p) { return p.PrintBarcode(type, data); });
}

int Pos_PrintQRCode(KVPrinterHandle* handle, int moduleSize, int level, const char* data) {
    return OnPosPrinter(handle,
                        [=](KVPosPrinter& p) { return p.PrintQRCode(moduleSize, level, data); });
}

// Takes the symbol version where Pos_PrintQRCode takes a module size, and char16_t data where that
// one takes bytes.
int Pos_PrintQRCodeByVersion(KVPrinterHandle* handle, int version, int level,
                             const char16_t* data) {
    return OnPosPrinter(
        handle, [=](KVPosPrinter& p) { return p.PrintQRCodeByVersion(version, level, data); });
}

// One moduleSize serves both symbols, while version, level and data come separately for each. Both
// go to the printer object in one call.
int Pos_PrintDoubleQRCode(KVPrinterHandle* handle, int moduleSize, int x1, int version1, int level1,
                          const char* data1, int x2, int version2, int level2, const char* data2) {
    return OnPosPrinter(handle, [=](KVPosPrinter& p) {
        return p.PrintDoubleQRCode(moduleSize, x1, version1, level1, data1, x2, version2, level2,
                                   data2);
    });
}

int Pos_PrintPDF417Code(KVPrinterHandle* handle, int columns, int rows, int moduleWidth,
                        int rowHeight, int level, int options, const char* data) {
    return OnPosPrinter(handle, [=](KVPosPrinter& p) {
        return p.PrintPDF417Code(columns, rows, moduleWidth, rowHeight, level, options, data);
    });
}

// Of the image functions, this one alone has bandRows and compression; they travel beside image
// because they are not part of its description.
int Pos_PrintRasterImage(KVPrinterHandle* handle, const unsigned char* data, int dataLength,
                         int width, int height, int bytesPerLine, int bandRows, int pixelType,
                         int method, int compression) {
    (void)dataLength;
    const KVImageInput image = Image(data, width, height, bytesPerLine, pixelType);
    // Captured by reference: image and the parameters outlive the lambda, which runs before the
    // function returns.
    return OnPosPrinter(handle, [&](KVPosPrinter& p) {
        return p.PrintRasterImage(image, bandRows, method, compression);
    });
}

int Pos_PrintGraphicsImage(KVPrinterHandle* handle, const unsigned char* data, int dataLength,
                           int width, int height, int bytesPerLine, int pixelType, int method) {
    (void)dataLength;
    const KVImageInput image = Image(data, width, height, bytesPerLine, pixelType);
    return OnPosPrinter(handle,
                        [&](KVPosPrinter& p) { return p.PrintGraphicsImage(image, method); });
}

int Pos_PrintBitImage(KVPrinterHandle* handle, const unsigned char* data, int dataLength, int width,
                      int height, int bytesPerLine, int pixelType, int method) {
    (void)dataLength;
    const KVImageInput image = Image(data, width, height, bytesPerLine, pixelType);
    return OnPosPrinter(handle, [&](KVPosPrinter& p) { return p.PrintBitImage(image, method); });
}

// There is no method argument here, unlike in the other three image functions.
int Pos_PrintUserKanjiImage(KVPrinterHandle* handle, int c1, int c2, const unsigned char* data,
                            int dataLength, int width, int height, int bytesPerLine,
                            int pixelType) {
    (void)dataLength;
    const KVImageInput image = Image(data, width, height, bytesPerLine, pixelType);
    return OnPosPrinter(handle,
                        [&](KVPosPrinter& p) { return p.PrintUserKanjiImage(c1, c2, image); });
}

// Goes through CallOnHandle because the answer is a number and not a written-or-not bool; an
// unusable handle gives KV_ERROR_PORT instead of 0.
int Pos_QueryPrinterStatus(KVPrinterHandle* handle, unsigned int timeoutMs) {
    return CallOnHandle(handle, int{KV_ERROR_PORT}, [=](KVPrinterHandle& h) {
        return h.posPrinter.QueryPrinterStatus(timeoutMs);
    });
}

int Pos_QueryPrinterBufferEmpty(KVPrinterHandle* handle, unsigned int timeoutMs) {
    return CallOnHandle(handle, int{KV_ERROR_PORT}, [=](KVPrinterHandle& h) {
        return h.posPrinter.QueryPrinterBufferEmpty(timeoutMs);
    });
}

int Pos_QueryPrintResult(KVPrinterHandle* handle, unsigned int timeoutMs) {
    // The number is drawn inside the lambda, so a call on an unusable handle uses none up. The
    // first query sends 1, the ninth 9, the tenth 0 and the eleventh 1 again, so digits repeat
    // after ten queries.
    return CallOnHandle(handle, int{KV_ERROR_PORT}, [=](KVPrinterHandle& h) {
        // Each query gets the next number of the handle's own sequence, sent modulo 10.
        return h.posPrinter.QueryPrintResult(timeoutMs, h.NextPrintResultSequence() % 10);
    });
}

// Shares the fallback of the queries above, so a caller can test for an unusable handle in one
// way.
int Pos_CheckPrinter(KVPrinterHandle* handle, unsigned int timeoutMs) {
    return CallOnHandle(handle, int{KV_ERROR_PORT},
                        [=](KVPrinterHandle& h) { return h.posPrinter.CheckPrinter(timeoutMs); });
}

}  // extern "C"
