#pragma once

#include <atomic>
#include <mutex>
#include <optional>

#include "KVImageInput.h"
#include "KVMonoBitmap.h"
#include "KVPrintSettings.h"
#include "KVPrinter.h"
#include "OwedAnswers.h"

// The receipt printer's commands. Each operation builds one command and writes it under the
// write rule of KVPrinter, returning whether the printer's port took all of it. Parameters are
// the command's own values; one-byte fields take the low 8 bits and two-byte fields the low
// 16 bits, little-endian. Operations block the caller for as long as the write takes.
//
// The printer remembers the layout values it was sent (KVPrintSettings): the setters of line
// height, text scale and spacing, barcode shape and the page area and direction update them
// after a complete write, and page-mode placement (KVPageDrawing) reads them. They are guarded,
// so calls on several threads always see them whole.
class KVPosPrinter : public KVPrinter {
  public:
    ~KVPosPrinter() override = default;

    // A copy of the remembered settings, taken at one instant.
    KVPrintSettings Settings() const;

    // Initialisation and double-byte text.
    bool ResetPrinter();
    bool PrintSelfTestPage();
    bool SetMultiByteMode();
    bool SetMultiByteEncoding(int encoding);

    // Feeding and cutting.
    bool FeedLine(int lines);
    bool FeedDot(int dots);
    bool FullCutPaper();
    bool HalfCutPaper();
    bool FeedAndHalfCutPaper();
    bool FullCutBlackMarkPaper();
    bool HalfCutBlackMarkPaper();

    // Position and line layout.
    bool SetAlignment(int alignment);
    bool SetLeftMargin(int dots);
    bool SetHorizontalAbsolutePrintPosition(int dots);
    bool SetTextLineHeight(int dots);
    bool SetMotionUnit(int horizontal, int vertical);

    // Character size and style. `scale` is (width multiple << 4) | height multiple.
    bool SetTextScale(int scale);
    bool SetTextBold(int bold);
    // Two writes: the single-byte, then the double-byte underline; the result is the second's.
    bool SetTextUnderline(int underline);
    bool SetAsciiTextCharRightSpacing(int dots);
    bool SetKanjiTextCharSpacing(int leftDots, int rightDots);

    // Drawer and buzzer. The beep length counts units of 100 ms.
    bool KickOutDrawer(int pin, int onTime, int offTime);
    bool Beep(int count, int units);

    // Print mechanism.
    bool SetPrintDensity(int density);
    bool SetPrintSpeed(int millimetresPerSecond);
    bool SetPrintHeatPara(int dotsField, int onTimeField, int offTimeField);

    // Black-mark paper. Positions are a sign flag (1 for negative) and a magnitude in dots.
    bool EnableBlackMarkMode();
    bool DisableBlackMarkMode();
    bool SetBlackMarkFindLength(int millimetres);
    bool FindBlackMark();
    bool SetBlackMarkPaperPrintPosition(int negative, int dots);
    bool SetBlackMarkPaperCutPosition(int negative, int dots);

    // Rules and stored images.
    // One dot row from x1 to x2, `count` times, in one write; fails for a count below 1.
    bool PrintHorizontalLine(int x1, int x2, int count);
    // One dot row of `count` segments (count taken modulo 256) from starts[i] to ends[i].
    bool PrintHorizontalLineSegments(int count, const int* starts, const int* ends);
    bool PrintNVImage(int number);

    // Barcode settings and linear barcodes. The data length travels in one byte: more than 255
    // bytes would be misread by the printer, so such data fails without writing.
    bool SetBarcodeUnitWidth(int dots);
    bool SetBarcodeHeight(int dots);
    bool SetBarcodeReadableTextPosition(int position);
    bool SetBarcodeReadableTextFontType(int font);
    bool PrintBarcode(int type, const char* data);

    // 2D codes. Levels are 1-4 (L, M, Q, H). Data that does not fit a 16-bit length fails
    // without writing.
    bool PrintQRCode(int moduleSize, int level, const char* data);
    // Converts the text to UTF-8 first.
    bool PrintQRCodeByVersion(int version, int level, const char16_t* data);
    // Two codes side by side sharing the module size.
    bool PrintDoubleQRCode(int moduleSize, int x1, int version1, int level1, const char* data1,
                           int x2, int version2, int level2, const char* data2);
    bool PrintPDF417Code(int columns, int rows, int moduleWidth, int rowHeight, int level,
                         int options, const char* data);

    // Raster images: compression 0 standard bands, 1 run-length rows, 2 JBIG bands (bulk
    // time-out); the graphics-buffer and 24-dot bit-image forms (command time-out).
    bool PrintRasterImage(const KVImageInput& image, int bandRows, int method, int compression);
    bool PrintGraphicsImage(const KVImageInput& image, int method);
    bool PrintBitImage(const KVImageInput& image, int method);
    // Stores the top-left 24 x 24 dots of the image as the user character (c1, c2).
    bool PrintUserKanjiImage(int c1, int c2, const KVImageInput& image);

    // Page mode. Entering it sends the motion units, selects page mode, sets the area and the
    // direction 0 and resets every text and barcode setting the layout reads (line height 32,
    // spacings 0, scale 0, barcode unit 2, height 60, readable text below in font 0), so that
    // layout and printer agree; it stops at the first failed write.
    bool EnterPageMode(int horizontalUnit, int verticalUnit, int x, int y, int width, int height);
    // Rectangles take inclusive corners; colour 1 black, 0 white.
    bool SelectPageMode();
    bool SetPageArea(int x, int y, int width, int height);
    bool SetPageDrawDirection(int direction);
    bool SetVerticalAbsolutePrintPosition(int dots);
    bool PrintPage();
    bool ExitPageMode();
    bool DrawRectangle(int x0, int y0, int x1, int y1, int colour);

    // Queries (see PrinterQueries.h): a value, or a negative result code.
    int QueryPrinterStatus(unsigned int timeoutMs);
    int QueryPrinterBufferEmpty(unsigned int timeoutMs);
    int QueryPrintResult(unsigned int timeoutMs, unsigned int sequence);
    int CheckPrinter(unsigned int timeoutMs);

    // Text. Byte text goes out as given; wide text is converted to GBK or UTF-8 first and
    // nothing is written when a character cannot be converted. Text uses the bulk time-out.
    bool PrintText(const char* text);
    bool PrintTextInGBK(const char16_t* text);
    bool PrintTextInUTF8(const char16_t* text);

    // A picture of text (TextPicture): run-length rows once CheckPrinter proved the printer one
    // of ours, which takes them, otherwise standard raster bands (bulk time-out).
    bool PrintTextPicture(const KVMonoBitmap& picture);

  private:
    // Passes `written` on, applying `change` to the remembered settings when it is true.
    template <typename Change>
    bool RememberIf(bool written, Change&& change);
    // A command: its fixed bytes, then one-byte parameters.
    bool WriteWithBytes(const KVCommandBuffer& prefix, std::initializer_list<int> parameters);
    bool WriteWithLE16(const KVCommandBuffer& prefix, int value);
    bool PrintWideText(const char16_t* text, const char* encoding);
    bool WriteOptional(const std::optional<KVCommandBuffer>& command, bool bulk);

    mutable std::mutex settingsMutex_;
    KVPrintSettings settings_;
    // Answers owed to the requests of queries that gave up, set aside by the next query.
    OwedAnswers owedAnswers_;
    // Whether the last identity check found one of the maker's printers.
    std::atomic<bool> provenOurs_{false};
};
