#include "KVPosPrinter.h"

#include <cstring>
#include <string>

#include "CommandBytes.h"
#include "ConvertWideText.h"
#include "KVMonoBitmap.h"
#include "PrinterQueries.h"
#include "RasterForms.h"

using namespace PosCommand;

// The return value is copied before the lock is released, so a caller never gets half of a change
// that sets several fields.
KVPrintSettings KVPosPrinter::Settings() const {
    std::lock_guard<std::mutex> lock(settingsMutex_);
    return settings_;
}

// The write has already run by the time its result arrives here as an argument. The mutex is thus
// held just for the change itself, and a slow port does not block Settings(). After a failed write
// the old values stay.
template <typename Change>
bool KVPosPrinter::RememberIf(bool written, Change&& change) {
    if (written) {
        std::lock_guard<std::mutex> lock(settingsMutex_);
        change(settings_);
    }
    return written;
}

bool KVPosPrinter::WriteWithBytes(const KVCommandBuffer& prefix,
                                  std::initializer_list<int> parameters) {
    // The prefixes are shared constants, so parameters are appended to a copy.
    KVCommandBuffer command = prefix;
    for (int parameter : parameters) command.AppendByte(parameter);
    return WriteCommand(command);
}

// The value goes out low byte first: 300 (0x012C) becomes 2C 01.
bool KVPosPrinter::WriteWithLE16(const KVCommandBuffer& prefix, int value) {
    KVCommandBuffer command = prefix;
    return WriteCommand(command.AppendLE16(value));
}

bool KVPosPrinter::ResetPrinter() {
    return WriteCommand(kResetPrinter);
}
bool KVPosPrinter::PrintSelfTestPage() {
    return WriteCommand(kPrintSelfTestPage);
}
bool KVPosPrinter::SetMultiByteMode() {
    return WriteCommand(kMultiByteModeOn);
}

bool KVPosPrinter::SetMultiByteEncoding(int encoding) {
    return WriteWithBytes(kSelectMultiByteEncoding, {encoding});
}

bool KVPosPrinter::FeedLine(int lines) {
    return WriteWithBytes(kFeedLines, {lines});
}
bool KVPosPrinter::FeedDot(int dots) {
    return WriteWithBytes(kFeedDots, {dots});
}
bool KVPosPrinter::FullCutPaper() {
    return WriteCommand(kFullCut);
}
bool KVPosPrinter::HalfCutPaper() {
    return WriteCommand(kHalfCut);
}
bool KVPosPrinter::FeedAndHalfCutPaper() {
    return WriteCommand(kFeedAndHalfCut);
}
bool KVPosPrinter::FullCutBlackMarkPaper() {
    return WriteCommand(kFullCutBlackMark);
}
bool KVPosPrinter::HalfCutBlackMarkPaper() {
    return WriteCommand(kHalfCutBlackMark);
}

bool KVPosPrinter::SetAlignment(int alignment) {
    return WriteWithBytes(kAlignment, {alignment});
}
bool KVPosPrinter::SetLeftMargin(int dots) {
    return WriteWithLE16(kLeftMargin, dots);
}

// The position is not remembered. KVPageDrawing sends it anew, followed by the vertical one,
// before each object it places this way.
bool KVPosPrinter::SetHorizontalAbsolutePrintPosition(int dots) {
    return WriteWithLE16(kHorizontalAbsolutePosition, dots);
}

bool KVPosPrinter::SetTextLineHeight(int dots) {
    // What is remembered is the byte that was sent, not the argument: 300 is stored as 44,
    // matching what the command carried.
    return RememberIf(WriteWithBytes(kLineHeight, {dots}),
                      [=](KVPrintSettings& s) { s.lineHeight = dots & 0xFF; });
}

bool KVPosPrinter::SetMotionUnit(int horizontal, int vertical) {
    return WriteWithBytes(kMotionUnit, {horizontal, vertical});
}

bool KVPosPrinter::SetTextScale(int scale) {
    // The printer reads three bits of each multiple; the layout must use the same.
    return RememberIf(WriteWithBytes(kTextScale, {scale}), [=](KVPrintSettings& s) {
        // The shift binds tighter than the mask, so this takes bits 4 to 6. A scale of 0x21 gives
        // a width multiple of 2 and a height multiple of 1, both counted from 0 for normal size.
        s.textWidthMultiple = scale >> 4 & 7;
        s.textHeightMultiple = scale & 7;
    });
}
bool KVPosPrinter::SetTextBold(int bold) {
    return WriteWithBytes(kBold, {bold});
}

bool KVPosPrinter::SetTextUnderline(int underline) {
    WriteWithBytes(kUnderline, {underline});
    return WriteWithBytes(kMultiByteUnderline, {underline});
}

bool KVPosPrinter::SetAsciiTextCharRightSpacing(int dots) {
    return RememberIf(WriteWithBytes(kAsciiCharRightSpacing, {dots}),
                      [=](KVPrintSettings& s) { s.asciiCharRightSpacing = dots & 0xFF; });
}

// Both spacings travel in one command and are stored under one lock, so the layout never combines
// a new left value with an old right one.
bool KVPosPrinter::SetKanjiTextCharSpacing(int leftDots, int rightDots) {
    return RememberIf(WriteWithBytes(kKanjiCharSpacing, {leftDots, rightDots}),
                      [=](KVPrintSettings& s) {
                          s.kanjiCharLeftSpacing = leftDots & 0xFF;
                          s.kanjiCharRightSpacing = rightDots & 0xFF;
                      });
}

bool KVPosPrinter::KickOutDrawer(int pin, int onTime, int offTime) {
    return WriteWithBytes(kKickOutDrawer, {pin, onTime, offTime});
}

bool KVPosPrinter::Beep(int count, int units) {
    return WriteWithBytes(kBeep, {count, units});
}

bool KVPosPrinter::SetPrintDensity(int density) {
    return WriteWithBytes(kPrintDensity, {density});
}

bool KVPosPrinter::SetPrintSpeed(int millimetresPerSecond) {
    return WriteWithLE16(kPrintSpeed, millimetresPerSecond);
}

bool KVPosPrinter::SetPrintHeatPara(int dotsField, int onTimeField, int offTimeField) {
    return WriteWithBytes(kHeatParameters, {dotsField, onTimeField, offTimeField});
}

bool KVPosPrinter::EnableBlackMarkMode() {
    return WriteCommand(kEnableBlackMark);
}
bool KVPosPrinter::DisableBlackMarkMode() {
    return WriteCommand(kDisableBlackMark);
}

bool KVPosPrinter::SetBlackMarkFindLength(int millimetres) {
    return WriteWithLE16(kBlackMarkFindLength, millimetres);
}

bool KVPosPrinter::FindBlackMark() {
    return WriteCommand(kFindBlackMark);
}

// The sign and the distance are separate fields of different widths, which is why neither write
// helper fits. For 300 dots backwards, negative is 1 and dots is 300, giving 01 2C 01 after the
// prefix.
bool KVPosPrinter::SetBlackMarkPaperPrintPosition(int negative, int dots) {
    KVCommandBuffer command = kBlackMarkPrintPosition;
    return WriteCommand(command.AppendByte(negative).AppendLE16(dots));
}

bool KVPosPrinter::SetBlackMarkPaperCutPosition(int negative, int dots) {
    KVCommandBuffer command = kBlackMarkCutPosition;
    return WriteCommand(command.AppendByte(negative).AppendLE16(dots));
}

bool KVPosPrinter::PrintHorizontalLine(int x1, int x2, int count) {
    // The prefix has 3 bytes and the two coordinates take 4, so each row costs 7 bytes and a count
    // of 10 makes a 70-byte command.
    const size_t lineBytes = kHorizontalLine.size() + 4;
    // A port takes at most INT_MAX bytes in one write: a longer command could never go out.
    if (count < 1 || static_cast<size_t>(count) > kMaxWriteLength / lineBytes) return false;
    KVCommandBuffer command;
    command.Reserve(lineBytes * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        // The whole command is repeated for each row, prefix included, because one command prints
        // a single dot row.
        command.Append(kHorizontalLine.data(), kHorizontalLine.size())
            .AppendLE16(x1)
            .AppendLE16(x2);
    }
    return WriteCommand(command);
}

bool KVPosPrinter::PrintHorizontalLineSegments(int count, const int* starts, const int* ends) {
    // The count field is one byte, and the loop must append exactly as many segments as that byte
    // announces. A count of 257 sends one segment and reads only the first element of each array.
    const int segments = count & 0xFF;
    // Null arrays are accepted when there are no segments, since the loop then reads nothing.
    if (segments > 0 && (starts == nullptr || ends == nullptr)) return false;
    KVCommandBuffer command = kHorizontalLineSegments;
    command.AppendByte(segments);
    for (int i = 0; i < segments; ++i) command.AppendLE16(starts[i]).AppendLE16(ends[i]);
    return WriteCommand(command);
}

bool KVPosPrinter::PrintNVImage(int number) {
    return WriteWithBytes(kPrintNVImage, {number, 0});
}

bool KVPosPrinter::PrintText(const char* text) {
    // The null test must come before strlen, which cannot take a null pointer.
    if (text == nullptr) return false;
    return WriteBulk(reinterpret_cast<const unsigned char*>(text), std::strlen(text));
}

bool KVPosPrinter::PrintTextInGBK(const char16_t* text) {
    return PrintWideText(text, "GBK");
}
bool KVPosPrinter::PrintTextInUTF8(const char16_t* text) {
    return PrintWideText(text, "UTF-8");
}

// The length written is that of the converted bytes, not of the UTF-16 input. A failed conversion
// returns before the port is touched.
bool KVPosPrinter::PrintWideText(const char16_t* text, const char* encoding) {
    const auto converted = ConvertWideText(text, encoding);
    if (!converted) return false;
    return WriteBulk(reinterpret_cast<const unsigned char*>(converted->data()), converted->size());
}

// BarcodeSize in KVPageDrawing works from the remembered settings, so a barcode setting should be
// changed through these setters to keep placement in step with the printer.
bool KVPosPrinter::SetBarcodeUnitWidth(int dots) {
    return RememberIf(WriteWithBytes(kBarcodeUnitWidth, {dots}),
                      [=](KVPrintSettings& s) { s.barcodeUnitWidth = dots & 0xFF; });
}

bool KVPosPrinter::SetBarcodeHeight(int dots) {
    return RememberIf(WriteWithBytes(kBarcodeHeight, {dots}),
                      [=](KVPrintSettings& s) { s.barcodeHeight = dots & 0xFF; });
}

bool KVPosPrinter::SetBarcodeReadableTextPosition(int position) {
    return RememberIf(WriteWithBytes(kBarcodeReadablePosition, {position}),
                      [=](KVPrintSettings& s) { s.barcodeReadableTextPosition = position & 0xFF; });
}

bool KVPosPrinter::SetBarcodeReadableTextFontType(int font) {
    return RememberIf(WriteWithBytes(kBarcodeReadableFont, {font}),
                      [=](KVPrintSettings& s) { s.barcodeReadableTextFont = font & 0xFF; });
}

namespace {

// The largest value a two-byte length field can carry.
constexpr size_t kMax16 = 0xFFFF;

// Only changes the pointer's type; the bytes are not copied, so the text must outlive the use of
// the result.
const unsigned char* Bytes(const char* text) {
    return reinterpret_cast<const unsigned char*>(text);
}

// The store-data command of the two-dimensional command set: pL pH counts the data and the
// three bytes of function, store code and mode.
void AppendStore(KVCommandBuffer& command, const KVCommandBuffer& store, const char* data,
                 size_t length) {
    // Callers check that length + 3 fits 16 bits before coming here. Ten data bytes give 0D 00,
    // while 65533 would wrap to 0 and leave the printer reading the data as commands.
    command.Append(kTwoDimensional).AppendLE16(static_cast<long long>(length + 3));
    command.Append(store).Append(Bytes(data), length);
}

// One code of the double-QR record: position, length, level, version, data.
void AppendDoubleQRPart(KVCommandBuffer& command, int x, int version, int level, const char* data,
                        size_t length) {
    // Position and length go high byte first here, unlike in most commands of this class: 300 is
    // sent as 01 2C. The level precedes the version, the reverse of the parameter order.
    command.AppendBE16(x).AppendBE16(static_cast<long long>(length));
    command.AppendByte(level).AppendByte(version).Append(Bytes(data), length);
}

}  // namespace

bool KVPosPrinter::PrintBarcode(int type, const char* data) {
    if (data == nullptr) return false;
    const size_t length = std::strlen(data);
    // 255 is the last length that fits the byte; 256 would be sent as 0.
    if (length > 255) return false;
    KVCommandBuffer command = kPrintBarcode;
    command.AppendByte(type).AppendByte(static_cast<long long>(length)).Append(Bytes(data), length);
    return WriteCommand(command);
}

// Size, error correction, data and the print command are joined in one buffer and leave in one
// write. Printing comes last because it prints the symbol stored just before it.
bool KVPosPrinter::PrintQRCode(int moduleSize, int level, const char* data) {
    if (data == nullptr) return false;
    const size_t length = std::strlen(data);
    if (length + 3 > kMax16) return false;
    KVCommandBuffer command;
    command.Reserve(32 + length);
    command.Append(kQRModuleSize).AppendByte(moduleSize);
    // Levels 1 to 4 become the byte values 48 to 51, the characters '0' to '3'.
    command.Append(kQRErrorCorrection).AppendByte(static_cast<long long>(level) + 47);
    AppendStore(command, kQRStore, data, length);
    return WriteCommand(command.Append(kQRPrint));
}

bool KVPosPrinter::PrintQRCodeByVersion(int version, int level, const char16_t* data) {
    const auto utf8 = ConvertWideText(data, "UTF-8");
    // The limit is checked on the UTF-8 size, as that is the length sent; a character may take
    // several bytes. This length field counts the data alone, so no 3 is added as in PrintQRCode.
    if (!utf8 || utf8->size() > kMax16) return false;
    KVCommandBuffer command = kQRCodeByVersion;
    command.AppendByte(version).AppendByte(level).AppendLE16(static_cast<long long>(utf8->size()));
    return WriteCommand(command.Append(Bytes(utf8->c_str()), utf8->size()));
}

bool KVPosPrinter::PrintDoubleQRCode(int moduleSize, int x1, int version1, int level1,
                                     const char* data1, int x2, int version2, int level2,
                                     const char* data2) {
    if (data1 == nullptr || data2 == nullptr) return false;
    const size_t length1 = std::strlen(data1);
    const size_t length2 = std::strlen(data2);
    // Both lengths are checked before anything is built, so one oversized text rejects the pair
    // and neither code is printed.
    if (length1 > kMax16 || length2 > kMax16) return false;
    KVCommandBuffer command = kDoubleQRCode;
    command.Reserve(16 + length1 + length2);
    command.AppendByte(moduleSize);
    AppendDoubleQRPart(command, x1, version1, level1, data1, length1);
    AppendDoubleQRPart(command, x2, version2, level2, data2, length2);
    return WriteCommand(command);
}

bool KVPosPrinter::PrintPDF417Code(int columns, int rows, int moduleWidth, int rowHeight, int level,
                                   int options, const char* data) {
    if (data == nullptr) return false;
    const size_t length = std::strlen(data);
    if (length + 3 > kMax16) return false;
    KVCommandBuffer command;
    command.Reserve(65 + length);
    command.Append(kPdf417Columns).AppendByte(columns);
    command.Append(kPdf417Rows).AppendByte(rows);
    command.Append(kPdf417ModuleWidth).AppendByte(moduleWidth);
    command.Append(kPdf417RowHeight).AppendByte(rowHeight);
    // The level is sent as a digit character counted from 0, so level 2 becomes 50. PrintQRCode
    // adds 47 instead because its levels start at 1.
    command.Append(kPdf417ErrorCorrection).AppendByte(static_cast<long long>(level) + 48);
    command.Append(kPdf417Options).AppendByte(options);
    AppendStore(command, kPdf417Store, data, length);
    return WriteCommand(command.Append(kPdf417Print));
}

// An empty command means the image could not be put in the requested form, and it fails without
// writing. The flag selects the write path, and with it the time-out.
bool KVPosPrinter::WriteOptional(const std::optional<KVCommandBuffer>& command, bool bulk) {
    if (!command) return false;
    return bulk ? WriteBulk(command->Data(), command->Size()) : WriteCommand(*command);
}

bool KVPosPrinter::PrintRasterImage(const KVImageInput& image, int bandRows, int method,
                                    int compression) {
    // Rejecting other values here spares the image conversion and lets the default case below
    // stand for 2 alone.
    if (compression < 0 || compression > 2) return false;
    KVMonoBitmap bitmap;
    if (!KVMonoBitmap::FromImage(image, method, &bitmap)) return false;
    switch (compression) {
        case 0:
            return WriteOptional(StandardRasterForm(bitmap, bandRows), true);
        case 1:
            // The run-length form takes no band height, so bandRows has no effect with compression
            // 1.
            return WriteOptional(RunLengthRasterForm(bitmap), true);
        default:
            return WriteOptional(JbigRasterForm(bitmap, bandRows), true);
    }
}

bool KVPosPrinter::PrintGraphicsImage(const KVImageInput& image, int method) {
    KVMonoBitmap bitmap;
    // The bitmap is encoded only after FromImage has succeeded, because && evaluates its left side
    // first.
    return KVMonoBitmap::FromImage(image, method, &bitmap) &&
           WriteOptional(GraphicsBufferForm(bitmap), false);
}

bool KVPosPrinter::PrintBitImage(const KVImageInput& image, int method) {
    KVMonoBitmap bitmap;
    return KVMonoBitmap::FromImage(image, method, &bitmap) &&
           WriteOptional(BitImageForm(bitmap), false);
}

bool KVPosPrinter::PrintUserKanjiImage(int c1, int c2, const KVImageInput& image) {
    KVMonoBitmap bitmap;
    // The method is fixed to thresholding, as this operation offers the caller no choice of one.
    if (!KVMonoBitmap::FromImage(image, kThresholding, &bitmap)) return false;
    KVCommandBuffer command = kDefineUserKanji;
    command.AppendByte(c1).AppendByte(c2).Append(UserCharacterGlyph(bitmap));
    return WriteCommand(command);
}

bool KVPosPrinter::SelectPageMode() {
    return WriteCommand(PageCommand::kSelectPageMode);
}

bool KVPosPrinter::SetPageArea(int x, int y, int width, int height) {
    KVCommandBuffer command = PageCommand::kPageArea;
    command.AppendLE16(x).AppendLE16(y).AppendLE16(width).AppendLE16(height);
    // All four fields change under one lock, so a drawing on another thread sees either the old
    // area or the new one. They are masked to the 16 bits that were sent; -1 is remembered as
    // 65535.
    return RememberIf(WriteCommand(command), [=](KVPrintSettings& s) {
        s.pageAreaX = x & 0xFFFF;
        s.pageAreaY = y & 0xFFFF;
        s.pageAreaWidth = width & 0xFFFF;
        s.pageAreaHeight = height & 0xFFFF;
    });
}

bool KVPosPrinter::SetPageDrawDirection(int direction) {
    return RememberIf(WriteWithBytes(PageCommand::kPageDrawDirection, {direction}),
                      [=](KVPrintSettings& s) { s.pageDrawDirection = direction & 0xFF; });
}

bool KVPosPrinter::SetVerticalAbsolutePrintPosition(int dots) {
    return WriteWithLE16(PageCommand::kVerticalAbsolutePosition, dots);
}

bool KVPosPrinter::PrintPage() {
    return WriteCommand(PageCommand::kPrintPage);
}
bool KVPosPrinter::ExitPageMode() {
    return WriteCommand(PageCommand::kExitPageMode);
}

bool KVPosPrinter::DrawRectangle(int x0, int y0, int x1, int y1, int colour) {
    KVCommandBuffer command = PageCommand::kRectangle;
    // Corners go high byte first, whereas SetPageArea sends its coordinates low byte first, so the
    // two append calls cannot be swapped.
    command.AppendBE16(x0).AppendBE16(y0).AppendBE16(x1).AppendBE16(y1);
    return WriteCommand(command.AppendByte(colour).AppendByte(1));
}

bool KVPosPrinter::EnterPageMode(int horizontalUnit, int verticalUnit, int x, int y, int width,
                                 int height) {
    // Uses the remembering setters rather than raw bytes, so settings_ follows each step; the text
    // and barcode values equal the defaults in KVPrintSettings. Nothing is rolled back on failure:
    // what was sent before it stays in force and remembered, and page mode may already be
    // selected.
    return SetMotionUnit(horizontalUnit, verticalUnit) && SelectPageMode() &&
           SetPageArea(x, y, width, height) && SetPageDrawDirection(0) && SetTextLineHeight(32) &&
           SetAsciiTextCharRightSpacing(0) && SetKanjiTextCharSpacing(0, 0) && SetTextScale(0) &&
           SetBarcodeUnitWidth(2) && SetBarcodeHeight(60) && SetBarcodeReadableTextPosition(2) &&
           SetBarcodeReadableTextFontType(0);
}

int KVPosPrinter::QueryPrinterStatus(unsigned int timeoutMs) {
    return ::QueryPrinterStatus(GetIO(), timeoutMs, owedAnswers_);
}

int KVPosPrinter::QueryPrinterBufferEmpty(unsigned int timeoutMs) {
    return ::QueryPrinterBufferEmpty(GetIO(), timeoutMs, owedAnswers_);
}

int KVPosPrinter::QueryPrintResult(unsigned int timeoutMs, unsigned int sequence) {
    return ::QueryPrintResult(GetIO(), timeoutMs, sequence, owedAnswers_);
}

int KVPosPrinter::CheckPrinter(unsigned int timeoutMs) {
    const int result = ::CheckPrinter(GetIO(), timeoutMs, owedAnswers_);
    provenOurs_ = result == KV_SUCCESS;
    return result;
}

bool KVPosPrinter::PrintTextPicture(const KVMonoBitmap& picture) {
    // Bands of 256 rows keep each command within what small printers buffer.
    return WriteOptional(
        provenOurs_ ? RunLengthRasterForm(picture) : StandardRasterForm(picture, 256), true);
}
