#pragma once

#include <array>
#include <cstddef>

// The fixed bytes of every printer command, in one place, as constant arrays the compiler builds
// (nothing runs at load time). Parameters follow them as the printer operations say; a command
// buffer (KVCommandBuffer) starts from them.
template <typename... Bytes>
constexpr std::array<unsigned char, sizeof...(Bytes)> CommandBytes(Bytes... bytes) {
    return {static_cast<unsigned char>(bytes)...};
}
namespace PosCommand {

constexpr unsigned char DC2 = 0x12;
constexpr unsigned char ESC = 0x1B;
constexpr unsigned char FS = 0x1C;
constexpr unsigned char GS = 0x1D;
constexpr unsigned char US = 0x1F;

// Initialisation and double-byte text.
inline constexpr auto kResetPrinter = CommandBytes(ESC, 0x40);
inline constexpr auto kPrintSelfTestPage = CommandBytes(DC2, 0x54);
inline constexpr auto kMultiByteModeOn = CommandBytes(FS, 0x26);
inline constexpr auto kSelectMultiByteEncoding = CommandBytes(ESC, 0x39);  // + n (0 GBK, 1 UTF-8)

// Feeding and cutting.
inline constexpr auto kFeedLines = CommandBytes(ESC, 0x64);  // + n
inline constexpr auto kFeedDots = CommandBytes(ESC, 0x4A);   // + n
inline constexpr auto kFullCut = CommandBytes(ESC, 0x69);
inline constexpr auto kHalfCut = CommandBytes(ESC, 0x6D);
inline constexpr auto kFeedAndHalfCut = CommandBytes(GS, 0x56, 0x42, 0x00);
inline constexpr auto kFullCutBlackMark = CommandBytes(GS, 0x56, 0x00);
inline constexpr auto kHalfCutBlackMark = CommandBytes(GS, 0x56, 0x01);

// Position and line layout.
inline constexpr auto kAlignment = CommandBytes(ESC, 0x61);                   // + n
inline constexpr auto kLeftMargin = CommandBytes(GS, 0x4C);                   // + nL nH
inline constexpr auto kHorizontalAbsolutePosition = CommandBytes(ESC, 0x24);  // + nL nH
inline constexpr auto kLineHeight = CommandBytes(ESC, 0x33);                  // + n
inline constexpr auto kMotionUnit = CommandBytes(GS, 0x50);                   // + x y

// Character size and style.
inline constexpr auto kTextScale = CommandBytes(GS, 0x21);               // + (w << 4 | h)
inline constexpr auto kBold = CommandBytes(ESC, 0x45);                   // + n
inline constexpr auto kUnderline = CommandBytes(ESC, 0x2D);              // + n
inline constexpr auto kMultiByteUnderline = CommandBytes(FS, 0x2D);      // + n
inline constexpr auto kAsciiCharRightSpacing = CommandBytes(ESC, 0x20);  // + n
inline constexpr auto kKanjiCharSpacing = CommandBytes(FS, 0x53);        // + left right

// Drawer and buzzer.
inline constexpr auto kKickOutDrawer = CommandBytes(ESC, 0x70);  // + m t1 t2
inline constexpr auto kBeep = CommandBytes(ESC, 0x42);           // + count, 100 ms units

// Print mechanism: density and speed share a prefix followed by the parameter byte count.
inline constexpr auto kPrintDensity = CommandBytes(US, 0x28, 0x73, 0x01, 0x00);  // + n
inline constexpr auto kPrintSpeed = CommandBytes(US, 0x28, 0x73, 0x02, 0x00);    // + nL nH
inline constexpr auto kHeatParameters = CommandBytes(ESC, 0x37);                 // + dots on off

// Black-mark paper.
inline constexpr auto kEnableBlackMark = CommandBytes(US, ESC, US, 0x80, 0x04, 0x05, 0x06, 0x44);
inline constexpr auto kDisableBlackMark = CommandBytes(US, ESC, US, 0x80, 0x04, 0x05, 0x06, 0x66);
inline constexpr auto kBlackMarkFindLength =
    CommandBytes(US, ESC, US, 0x81, 0x04, 0x05, 0x06);  // + nL nH
inline constexpr auto kFindBlackMark = CommandBytes(GS, 0x0C);
inline constexpr auto kBlackMarkPrintPosition =
    CommandBytes(GS, 0x28, 0x46, 0x04, 0x00, 0x01);  // + m nL nH
inline constexpr auto kBlackMarkCutPosition =
    CommandBytes(GS, 0x28, 0x46, 0x04, 0x00, 0x02);  // + m nL nH

// Rules and stored images.
inline constexpr auto kHorizontalLine = CommandBytes(GS, 0x27, 0x01);  // + x1L x1H x2L x2H
inline constexpr auto kHorizontalLineSegments =
    CommandBytes(GS, 0x27);                                    // + k, k x (x1L x1H x2L x2H)
inline constexpr auto kPrintNVImage = CommandBytes(FS, 0x70);  // + n 00

// Barcodes.
inline constexpr auto kBarcodeUnitWidth = CommandBytes(GS, 0x77);         // + n
inline constexpr auto kBarcodeHeight = CommandBytes(GS, 0x68);            // + n
inline constexpr auto kBarcodeReadablePosition = CommandBytes(GS, 0x48);  // + n
inline constexpr auto kBarcodeReadableFont = CommandBytes(GS, 0x66);      // + n
inline constexpr auto kPrintBarcode = CommandBytes(GS, 0x6B);             // + type, length, data

// QR codes: the two-dimensional command set (function 0x31), a one-command form with a version,
// and the maker's record of two codes side by side (big-endian fields).
inline constexpr auto kQRModuleSize = CommandBytes(GS, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43);  // + s
inline constexpr auto kQRErrorCorrection =
    CommandBytes(GS, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x45);              // + e
inline constexpr auto kTwoDimensional = CommandBytes(GS, 0x28, 0x6B);  // + pL pH, function, store
inline constexpr auto kQRStore = CommandBytes(0x31, 0x50, 0x30);
inline constexpr auto kQRPrint = CommandBytes(GS, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30);
inline constexpr auto kQRCodeByVersion = CommandBytes(GS, 0x6B, 0x61);  // + v r nL nH data
inline constexpr auto kDoubleQRCode = CommandBytes(US, 0x51, 0x02);

// PDF417 (function 0x30 of the two-dimensional command set).
inline constexpr auto kPdf417Columns = CommandBytes(GS, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x41);  // + c
inline constexpr auto kPdf417Rows = CommandBytes(GS, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x42);     // + r
inline constexpr auto kPdf417ModuleWidth =
    CommandBytes(GS, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x43);  // + w
inline constexpr auto kPdf417RowHeight =
    CommandBytes(GS, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x44);  // + h
inline constexpr auto kPdf417ErrorCorrection =
    CommandBytes(GS, 0x28, 0x6B, 0x04, 0x00, 0x30, 0x45, 0x30);
inline constexpr auto kPdf417Options = CommandBytes(GS, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x46);  // + o
inline constexpr auto kPdf417Store = CommandBytes(0x30, 0x50, 0x30);
inline constexpr auto kPdf417Print = CommandBytes(GS, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x51, 0x30);

// Raster images.
inline constexpr auto kRasterBitImage = CommandBytes(GS, 0x76, 0x30, 0x00);  // + xL xH yL yH rows
inline constexpr auto kRunLengthRow = CommandBytes(US, 0x28, 0x50);          // + nL nH payload
inline constexpr auto kJbigBand = CommandBytes(US, 0x28, 0x4A);              // + nL nH wL wH r data
inline constexpr auto kGraphicsCommand = CommandBytes(GS, 0x38, 0x4C);       // + p1..p4
inline constexpr auto kGraphicsStoreRaster = CommandBytes(0x30, 0x70, 0x30, 0x01, 0x01, 0x31);
inline constexpr auto kGraphicsPrint =
    CommandBytes(GS, 0x38, 0x4C, 0x02, 0x00, 0x00, 0x00, 0x30, 0x02);
inline constexpr auto kBitImage24Dot = CommandBytes(ESC, 0x2A, 0x21);  // + nL nH columns
inline constexpr auto kLabelBitmap = CommandBytes(0x1A, 0x21, 0x01);   // + x y w h 00 00 rows

// User-defined characters.
inline constexpr auto kDefineUserKanji = CommandBytes(FS, 0x32);  // + c1 c2 glyph

}  // namespace PosCommand

// Page mode.
namespace PageCommand {

using PosCommand::ESC;
using PosCommand::GS;
using PosCommand::US;

inline constexpr auto kSelectPageMode = CommandBytes(ESC, 0x4C);
inline constexpr auto kPageArea = CommandBytes(ESC, 0x57);           // + x y width height, LE16
inline constexpr auto kPageDrawDirection = CommandBytes(ESC, 0x54);  // + n
inline constexpr auto kVerticalAbsolutePosition = CommandBytes(GS, 0x24);  // + nL nH
inline constexpr auto kPrintPage = CommandBytes(ESC, 0x0C);
inline constexpr auto kExitPageMode = CommandBytes(ESC, 0x53);
// + x0 y0 x1 y1 (big-endian 16-bit), colour, 01
inline constexpr auto kRectangle = CommandBytes(US, 0x28, 0x52, 0x0A, 0x00);

}  // namespace PageCommand

// Label printers, and the label mode of receipt printers.
namespace LabelCommand {

using PosCommand::US;
constexpr unsigned char SUB = 0x1A;

inline constexpr auto kEnableLabelMode = CommandBytes(US, 0x28, 0x4C, 0x01, 0x00, 0x31);
inline constexpr auto kDisableLabelMode = CommandBytes(US, 0x28, 0x4C, 0x01, 0x00, 0x00);
inline constexpr auto kCalibrateLabel = CommandBytes(US, 0x63);
inline constexpr auto kFeedLabel = CommandBytes(SUB, 0x0C, 0x00);
inline constexpr auto kPageBegin = CommandBytes(SUB, 0x5B, 0x01);  // + x y width height, option
inline constexpr auto kPageEnd = CommandBytes(SUB, 0x5D, 0x00);
inline constexpr auto kPagePrint = CommandBytes(SUB, 0x4F, 0x01);  // + copies
inline constexpr auto kDrawText =
    CommandBytes(SUB, 0x54, 0x01);  // + x y fontHeight option, text, 00
inline constexpr auto kDrawBarcode =
    CommandBytes(SUB, 0x30, 0x00);  // + x y type height unit option, data, 00

}  // namespace LabelCommand

// Requests whose answers the queries read.
namespace QueryCommand {

using PosCommand::GS;
using PosCommand::US;
constexpr unsigned char DLE = 0x10;
constexpr unsigned char EOT = 0x04;

// Real-time status: printer, off-line cause, error cause, paper sensors.
inline constexpr auto kAllRealTimeStatus =
    CommandBytes(DLE, EOT, 0x01, DLE, EOT, 0x02, DLE, EOT, 0x03, DLE, EOT, 0x04);
inline constexpr auto kPrinterRealTimeStatus = CommandBytes(DLE, EOT, 0x01);
// A real-time status byte always has bits 1 and 4 set and bits 0 and 7 clear (that tells it from
// other bytes); bit 3 says the printer is off-line.
constexpr unsigned char kRealTimeStatusFixedMask = 0x93;
constexpr unsigned char kRealTimeStatusFixedBits = 0x12;
constexpr unsigned char kRealTimeStatusOffline = 0x08;
// Answered only once everything sent before it has been processed. Its answer, the paper sensor
// status, always has bits 4 and 7 clear.
inline constexpr auto kPaperSensorStatus = CommandBytes(GS, 0x72, 0x01);
constexpr unsigned char kPaperSensorFixedMask = 0x90;
constexpr unsigned char kPaperSensorFixedBits = 0x00;
inline constexpr auto kPrintResult =
    CommandBytes(GS, 0x28, 0x48, 0x06, 0x00, 0x30, 0x30);  // + k, LE32
constexpr unsigned char kPrintResultMark = 0x37;
constexpr unsigned char kPrintResultDone = 0x22;
constexpr unsigned char kPrintResultFailed = 0x33;

// The identity exchange; see Pos_CheckPrinter in kvsdk.h.
inline constexpr auto kIdentityRequest =
    CommandBytes(US, 0x28, 0x49, 0x0F, 0x00, 'C', 'O', 'R', 'V', 'A', 'N', 'T', 'A', '-', 'I',
                 'D');  // + 4 digits
constexpr unsigned char kIdentityMarks[2] = {'I', 'D'};

}  // namespace QueryCommand
