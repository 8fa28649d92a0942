#pragma once

#include <cstddef>
#include <cstdint>

#include "CommandPrefixes.h"

// The fixed bytes of every command the SDK builds, each its dictionary prefix (CommandPrefixes.h)
// and what always follows it. Parameters follow them as the printer operations say; a command
// buffer (KVCommandBuffer) starts from them.
namespace PosCommand {

using Wire::Bytes;
using Wire::Join;

// Initialisation and double-byte text.
inline constexpr auto kResetPrinter = Prefix::kReset;
inline constexpr auto kPrintSelfTestPage = Prefix::kSelfTest;
inline constexpr auto kMultiByteModeOn = Prefix::kMultiByteOn;
inline constexpr auto kSelectMultiByteEncoding =
    Prefix::kMultiByteEncoding;  // + n (0 GBK, 1 UTF-8)

// Feeding and cutting.
inline constexpr auto kFeedLines = Prefix::kFeedLines;  // + n
inline constexpr auto kFeedDots = Prefix::kFeedDots;    // + n
inline constexpr auto kFullCut = Prefix::kFullCut;
inline constexpr auto kHalfCut = Prefix::kPartialCut;
inline constexpr auto kFeedAndHalfCut = Join(Prefix::kCutWithMode, Bytes('B', 0x00));
inline constexpr auto kFullCutBlackMark = Join(Prefix::kCutWithMode, Bytes(0x00));
inline constexpr auto kHalfCutBlackMark = Join(Prefix::kCutWithMode, Bytes(0x01));

// Position and line layout.
inline constexpr auto kAlignment = Prefix::kAlign;                              // + n
inline constexpr auto kLeftMargin = Prefix::kLeftMargin;                        // + nL nH
inline constexpr auto kHorizontalAbsolutePosition = Prefix::kAbsolutePosition;  // + nL nH
inline constexpr auto kLineHeight = Prefix::kLineHeight;                        // + n
inline constexpr auto kMotionUnit = Prefix::kMotionUnit;                        // + x y

// Character size and style.
inline constexpr auto kTextScale = Prefix::kTextScale;                 // + (w << 4 | h)
inline constexpr auto kBold = Prefix::kBold;                           // + n
inline constexpr auto kUnderline = Prefix::kUnderline;                 // + n
inline constexpr auto kMultiByteUnderline = Prefix::kKanjiUnderline;   // + n
inline constexpr auto kAsciiCharRightSpacing = Prefix::kRightSpacing;  // + n
inline constexpr auto kKanjiCharSpacing = Prefix::kKanjiSpacing;       // + left right

// Drawer and buzzer.
inline constexpr auto kKickOutDrawer = Prefix::kDrawer;  // + m t1 t2
inline constexpr auto kBeep = Prefix::kBeep;             // + count, 100 ms units

// Print mechanism: density and speed share a prefix followed by the parameter byte count.
inline constexpr auto kPrintDensity = Join(Prefix::kMechanismSetting, Bytes(0x01, 0x00));  // + n
inline constexpr auto kPrintSpeed = Join(Prefix::kMechanismSetting, Bytes(0x02, 0x00));  // + nL nH
inline constexpr auto kHeatParameters = Prefix::kHeatParameters;  // + dots on off

// Black-mark paper.
inline constexpr auto kBlackMarkModeFields = Bytes(0x04, 0x05, 0x06);
inline constexpr auto kEnableBlackMark =
    Join(Prefix::kBlackMarkMode, kBlackMarkModeFields, Bytes('D'));
inline constexpr auto kDisableBlackMark =
    Join(Prefix::kBlackMarkMode, kBlackMarkModeFields, Bytes('f'));
inline constexpr auto kBlackMarkFindLength =
    Join(Prefix::kBlackMarkFindLength, kBlackMarkModeFields);  // + nL nH
inline constexpr auto kFindBlackMark = Prefix::kFindBlackMark;
inline constexpr auto kBlackMarkPrintPosition =
    Join(Prefix::kBlackMarkPosition, Bytes(0x04, 0x00, 0x01));  // + m nL nH
inline constexpr auto kBlackMarkCutPosition =
    Join(Prefix::kBlackMarkPosition, Bytes(0x04, 0x00, 0x02));  // + m nL nH

// Rules and stored images.
inline constexpr auto kHorizontalLine =
    Join(Prefix::kRuleSegments, Bytes(0x01));  // + x1L x1H x2L x2H
inline constexpr auto kHorizontalLineSegments =
    Prefix::kRuleSegments;                                    // + k, k x (x1L x1H x2L x2H)
inline constexpr auto kPrintNVImage = Prefix::kPrintNvImage;  // + n 00

// Barcodes.
inline constexpr auto kBarcodeUnitWidth = Prefix::kBarcodeUnitWidth;            // + n
inline constexpr auto kBarcodeHeight = Prefix::kBarcodeHeight;                  // + n
inline constexpr auto kBarcodeReadablePosition = Prefix::kBarcodeTextPosition;  // + n
inline constexpr auto kBarcodeReadableFont = Prefix::kBarcodeTextFont;          // + n
inline constexpr auto kPrintBarcode = Prefix::kBarcode;  // + type, length, data

// The two-dimensional command set (GS ( k pL pH cn fn ...): a setting of one parameter byte.
constexpr uint8_t kQRCodeFunction = '1';
constexpr uint8_t kPdf417Function = '0';
constexpr auto SymbolSetting(uint8_t symbol, uint8_t setting) {
    return Join(Prefix::kSymbolFunction, Bytes(0x03, 0x00, symbol, setting));
}

// QR codes: the two-dimensional command set, a one-command form with a version, and the maker's
// record of two codes side by side (big-endian fields).
inline constexpr auto kQRModuleSize = SymbolSetting(kQRCodeFunction, 'C');       // + s
inline constexpr auto kQRErrorCorrection = SymbolSetting(kQRCodeFunction, 'E');  // + e
inline constexpr auto kTwoDimensional = Prefix::kSymbolFunction;  // + pL pH, function, store
inline constexpr auto kQRStore = Bytes(kQRCodeFunction, 'P', '0');
inline constexpr auto kQRPrint = Join(SymbolSetting(kQRCodeFunction, 'Q'), Bytes('0'));
inline constexpr auto kQRCodeByVersion = Prefix::kQrByVersion;  // + v r nL nH data
inline constexpr auto kDoubleQRCode = Join(Prefix::kDoubleQr, Bytes(0x02));

// PDF417.
inline constexpr auto kPdf417Columns = SymbolSetting(kPdf417Function, 'A');      // + c
inline constexpr auto kPdf417Rows = SymbolSetting(kPdf417Function, 'B');         // + r
inline constexpr auto kPdf417ModuleWidth = SymbolSetting(kPdf417Function, 'C');  // + w
inline constexpr auto kPdf417RowHeight = SymbolSetting(kPdf417Function, 'D');    // + h
inline constexpr auto kPdf417ErrorCorrection =
    Join(Prefix::kSymbolFunction, Bytes(0x04, 0x00, kPdf417Function, 'E', '0'));
inline constexpr auto kPdf417Options = SymbolSetting(kPdf417Function, 'F');  // + o
inline constexpr auto kPdf417Store = Bytes(kPdf417Function, 'P', '0');
inline constexpr auto kPdf417Print = Join(SymbolSetting(kPdf417Function, 'Q'), Bytes('0'));

// Raster images.
inline constexpr auto kRasterBitImage =
    Join(Prefix::kStandardRaster, Bytes('0', 0x00));          // + xL xH yL yH rows
inline constexpr auto kRunLengthRow = Prefix::kRunLengthRow;  // + nL nH payload
inline constexpr auto kJbigBand = Prefix::kJbigBand;          // + nL nH wL wH r data
inline constexpr auto kGraphicsCommand = Join(Prefix::kGraphicsBuffer, Bytes('L'));  // + p1..p4
inline constexpr auto kGraphicsStoreRaster = Bytes('0', 'p', '0', 0x01, 0x01, '1');
inline constexpr auto kGraphicsPrint =
    Join(kGraphicsCommand, Bytes(0x02, 0x00, 0x00, 0x00, '0', 0x02));
inline constexpr auto kBitImage24Dot = Join(Prefix::kBitImage, Bytes(0x21));  // + nL nH columns
inline constexpr auto kLabelBitmap =
    Join(Prefix::kLabelBitmap, Bytes(0x01));  // + x y w h 00 00 rows

// User-defined characters.
inline constexpr auto kDefineUserKanji = Prefix::kDefineUserCharacter;  // + c1 c2 glyph

}  // namespace PosCommand

// Page mode.
namespace PageCommand {

inline constexpr auto kSelectPageMode = Prefix::kSelectPageMode;
inline constexpr auto kPageArea = Prefix::kPageArea;                // + x y width height, LE16
inline constexpr auto kPageDrawDirection = Prefix::kPageDirection;  // + n
inline constexpr auto kVerticalAbsolutePosition = Prefix::kVerticalPosition;  // + nL nH
inline constexpr auto kPrintPage = Prefix::kPrintPage;
inline constexpr auto kExitPageMode = Prefix::kSelectStandardMode;
// + x0 y0 x1 y1 (big-endian 16-bit), colour, 01
inline constexpr auto kRectangle = Wire::Join(Prefix::kRectangle, Wire::Bytes(0x0A, 0x00));

}  // namespace PageCommand

// Label printers, and the label mode of receipt printers.
namespace LabelCommand {

using Wire::Bytes;
using Wire::Join;

inline constexpr auto kEnableLabelMode = Join(Prefix::kLabelMode, Bytes(0x01, 0x00, '1'));
inline constexpr auto kDisableLabelMode = Join(Prefix::kLabelMode, Bytes(0x01, 0x00, 0x00));
inline constexpr auto kCalibrateLabel = Prefix::kCalibrateLabel;
inline constexpr auto kFeedLabel = Join(Prefix::kLabelFeed, Bytes(0x00));
inline constexpr auto kPageBegin =
    Join(Prefix::kLabelPageBegin, Bytes(0x01));  // + x y width height, option
inline constexpr auto kPageEnd = Join(Prefix::kLabelPageEnd, Bytes(0x00));
inline constexpr auto kPagePrint = Join(Prefix::kLabelPagePrint, Bytes(0x01));  // + copies
inline constexpr auto kDrawText =
    Join(Prefix::kLabelText, Bytes(0x01));  // + x y fontHeight option, text, 00
inline constexpr auto kDrawBarcode =
    Join(Prefix::kLabelBarcode, Bytes(0x00));  // + x y type height unit option, data, 00

}  // namespace LabelCommand

// Requests whose answers the queries read (the answers: AnswerBits.h).
namespace QueryCommand {

using Wire::Bytes;
using Wire::Join;

// Real-time status n: 1 printer, 2 off-line cause, 3 error cause, 4 paper sensors.
constexpr auto RealTimeStatus(uint8_t n) {
    return Join(Prefix::kRealTimeStatus, Bytes(n));
}
inline constexpr auto kAllRealTimeStatus =
    Join(RealTimeStatus(1), RealTimeStatus(2), RealTimeStatus(3), RealTimeStatus(4));
inline constexpr auto kPrinterRealTimeStatus = RealTimeStatus(1);
// Answered only once everything sent before it has been processed.
inline constexpr auto kPaperSensorStatus = Join(Prefix::kPaperSensorStatus, Bytes(0x01));
// GS ( H: the function and its selector that ask whether the job sent before printed.
inline constexpr auto kPrintResultFunction = Bytes('0', '0');
inline constexpr auto kPrintResult =
    Join(Prefix::kPrintResultRequest, Bytes(0x06, 0x00), kPrintResultFunction);  // + k, LE32
// The whole request: the job's number follows in four bytes.
constexpr size_t kPrintResultLength = kPrintResult.size() + 4;
// Whether a GS ( H command at hand (`length` bytes of it) asks for the print result.
constexpr bool AsksForPrintResult(const uint8_t* command, size_t length) {
    const size_t at = kPrintResult.size() - kPrintResultFunction.size();
    return length >= kPrintResult.size() && command[at] == kPrintResultFunction[0] &&
           command[at + 1] == kPrintResultFunction[1];
}
// The identity exchange (see Pos_CheckPrinter in kvsdk.h): the text and four digits, counted.
inline constexpr auto kIdentityText = Bytes('C', 'O', 'R', 'V', 'A', 'N', 'T', 'A', '-', 'I', 'D');
constexpr size_t kIdentityDigits = 4;
inline constexpr auto kIdentityRequest = Join(
    Prefix::kIdentityRequest, Bytes(kIdentityText.size() + kIdentityDigits, 0x00), kIdentityText);
// GS a n: which changes of its state the printer reports by itself; none, or every report it
// can send (drawer, on/off line, errors, paper).
inline constexpr auto kAutomaticStatus = Prefix::kAutomaticStatus;  // + n
constexpr uint8_t kAutomaticStatusNone = 0x00;
constexpr uint8_t kAutomaticStatusAll = 0x0F;

}  // namespace QueryCommand
