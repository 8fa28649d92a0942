#pragma once

#include "KVCommandBuffer.h"

// The fixed bytes of every printer command, in one place. Parameters follow them as the printer
// operations say.
namespace PosCommand {

constexpr unsigned char DC2 = 0x12;
constexpr unsigned char ESC = 0x1B;
constexpr unsigned char FS = 0x1C;
constexpr unsigned char GS = 0x1D;
constexpr unsigned char US = 0x1F;

// Initialisation and double-byte text.
inline const KVCommandBuffer kResetPrinter{ESC, 0x40};
inline const KVCommandBuffer kPrintSelfTestPage{DC2, 0x54};
inline const KVCommandBuffer kMultiByteModeOn{FS, 0x26};
inline const KVCommandBuffer kSelectMultiByteEncoding{ESC, 0x39};  // + n (0 GBK, 1 UTF-8)

// Feeding and cutting.
inline const KVCommandBuffer kFeedLines{ESC, 0x64};  // + n
inline const KVCommandBuffer kFeedDots{ESC, 0x4A};   // + n
inline const KVCommandBuffer kFullCut{ESC, 0x69};
inline const KVCommandBuffer kHalfCut{ESC, 0x6D};
inline const KVCommandBuffer kFeedAndHalfCut{GS, 0x56, 0x42, 0x00};
inline const KVCommandBuffer kFullCutBlackMark{GS, 0x56, 0x00};
inline const KVCommandBuffer kHalfCutBlackMark{GS, 0x56, 0x01};

// Position and line layout.
inline const KVCommandBuffer kAlignment{ESC, 0x61};                   // + n
inline const KVCommandBuffer kLeftMargin{GS, 0x4C};                   // + nL nH
inline const KVCommandBuffer kHorizontalAbsolutePosition{ESC, 0x24};  // + nL nH
inline const KVCommandBuffer kLineHeight{ESC, 0x33};                  // + n
inline const KVCommandBuffer kMotionUnit{GS, 0x50};                   // + x y

// Character size and style.
inline const KVCommandBuffer kTextScale{GS, 0x21};               // + (w << 4 | h)
inline const KVCommandBuffer kBold{ESC, 0x45};                   // + n
inline const KVCommandBuffer kUnderline{ESC, 0x2D};              // + n
inline const KVCommandBuffer kMultiByteUnderline{FS, 0x2D};      // + n
inline const KVCommandBuffer kAsciiCharRightSpacing{ESC, 0x20};  // + n
inline const KVCommandBuffer kKanjiCharSpacing{FS, 0x53};        // + left right

// Drawer and buzzer.
inline const KVCommandBuffer kKickOutDrawer{ESC, 0x70};  // + m t1 t2
inline const KVCommandBuffer kBeep{ESC, 0x42};           // + count, 100 ms units

// Print mechanism: density and speed share a prefix followed by the parameter byte count.
inline const KVCommandBuffer kPrintDensity{US, 0x28, 0x73, 0x01, 0x00};  // + n
inline const KVCommandBuffer kPrintSpeed{US, 0x28, 0x73, 0x02, 0x00};    // + nL nH
inline const KVCommandBuffer kHeatParameters{ESC, 0x37};                 // + dots on off

// Black-mark paper.
inline const KVCommandBuffer kEnableBlackMark{US, ESC, US, 0x80, 0x04, 0x05, 0x06, 0x44};
inline const KVCommandBuffer kDisableBlackMark{US, ESC, US, 0x80, 0x04, 0x05, 0x06, 0x66};
inline const KVCommandBuffer kBlackMarkFindLength{US, ESC, US, 0x81, 0x04, 0x05, 0x06};  // + nL nH
inline const KVCommandBuffer kFindBlackMark{GS, 0x0C};
inline const KVCommandBuffer kBlackMarkPrintPosition{GS,   0x28, 0x46,
                                                     0x04, 0x00, 0x01};                // + m nL nH
inline const KVCommandBuffer kBlackMarkCutPosition{GS, 0x28, 0x46, 0x04, 0x00, 0x02};  // + m nL nH

// Rules and stored images.
inline const KVCommandBuffer kHorizontalLine{GS, 0x27, 0x01};    // + x1L x1H x2L x2H
inline const KVCommandBuffer kHorizontalLineSegments{GS, 0x27};  // + k, k x (x1L x1H x2L x2H)
inline const KVCommandBuffer kPrintNVImage{FS, 0x70};            // + n 00

// Barcodes.
inline const KVCommandBuffer kBarcodeUnitWidth{GS, 0x77};         // + n
inline const KVCommandBuffer kBarcodeHeight{GS, 0x68};            // + n
inline const KVCommandBuffer kBarcodeReadablePosition{GS, 0x48};  // + n
inline const KVCommandBuffer kBarcodeReadableFont{GS, 0x66};      // + n
inline const KVCommandBuffer kPrintBarcode{GS, 0x6B};             // + type, length, data

// QR codes: the two-dimensional command set (function 0x31), a one-command form with a version,
// and the maker's record of two codes side by side (big-endian fields).
inline const KVCommandBuffer kQRModuleSize{GS, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x43};       // + s
inline const KVCommandBuffer kQRErrorCorrection{GS, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x45};  // + e
inline const KVCommandBuffer kTwoDimensional{GS, 0x28, 0x6B};  // + pL pH, function, store
inline const KVCommandBuffer kQRStore{0x31, 0x50, 0x30};
inline const KVCommandBuffer kQRPrint{GS, 0x28, 0x6B, 0x03, 0x00, 0x31, 0x51, 0x30};
inline const KVCommandBuffer kQRCodeByVersion{GS, 0x6B, 0x61};  // + v r nL nH data
inline const KVCommandBuffer kDoubleQRCode{US, 0x51, 0x02};

// PDF417 (function 0x30 of the two-dimensional command set).
inline const KVCommandBuffer kPdf417Columns{GS, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x41};      // + c
inline const KVCommandBuffer kPdf417Rows{GS, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x42};         // + r
inline const KVCommandBuffer kPdf417ModuleWidth{GS, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x43};  // + w
inline const KVCommandBuffer kPdf417RowHeight{GS, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x44};    // + h
inline const KVCommandBuffer kPdf417ErrorCorrection{GS, 0x28, 0x6B, 0x04, 0x00, 0x30, 0x45, 0x30};
inline const KVCommandBuffer kPdf417Options{GS, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x46};  // + o
inline const KVCommandBuffer kPdf417Store{0x30, 0x50, 0x30};
inline const KVCommandBuffer kPdf417Print{GS, 0x28, 0x6B, 0x03, 0x00, 0x30, 0x51, 0x30};

// Raster images.
inline const KVCommandBuffer kRasterBitImage{GS, 0x76, 0x30, 0x00};  // + xL xH yL yH rows
inline const KVCommandBuffer kRunLengthRow{US, 0x28, 0x50};          // + nL nH payload
inline const KVCommandBuffer kJbigBand{US, 0x28, 0x4A};              // + nL nH wL wH r data
inline const KVCommandBuffer kGraphicsCommand{GS, 0x38, 0x4C};       // + p1..p4
inline const KVCommandBuffer kGraphicsStoreRaster{0x30, 0x70, 0x30, 0x01, 0x01, 0x31};
inline const KVCommandBuffer kGraphicsPrint{GS, 0x38, 0x4C, 0x02, 0x00, 0x00, 0x00, 0x30, 0x02};
inline const KVCommandBuffer kBitImage24Dot{ESC, 0x2A, 0x21};  // + nL nH columns
inline const KVCommandBuffer kLabelBitmap{0x1A, 0x21, 0x01};   // + x y w h 00 00 rows

// User-defined characters.
inline const KVCommandBuffer kDefineUserKanji{FS, 0x32};  // + c1 c2 glyph

}  // namespace PosCommand

// Page mode.
namespace PageCommand {

using PosCommand::ESC;
using PosCommand::GS;
using PosCommand::US;

inline const KVCommandBuffer kSelectPageMode{ESC, 0x4C};
inline const KVCommandBuffer kPageArea{ESC, 0x57};                 // + x y width height, LE16
inline const KVCommandBuffer kPageDrawDirection{ESC, 0x54};        // + n
inline const KVCommandBuffer kVerticalAbsolutePosition{GS, 0x24};  // + nL nH
inline const KVCommandBuffer kPrintPage{ESC, 0x0C};
inline const KVCommandBuffer kExitPageMode{ESC, 0x53};
// + x0 y0 x1 y1 (big-endian 16-bit), colour, 01
inline const KVCommandBuffer kRectangle{US, 0x28, 0x52, 0x0A, 0x00};

}  // namespace PageCommand

// Label printers, and the label mode of receipt printers.
namespace LabelCommand {

using PosCommand::US;
constexpr unsigned char SUB = 0x1A;

inline const KVCommandBuffer kEnableLabelMode{US, 0x28, 0x4C, 0x01, 0x00, 0x31};
inline const KVCommandBuffer kDisableLabelMode{US, 0x28, 0x4C, 0x01, 0x00, 0x00};
inline const KVCommandBuffer kCalibrateLabel{US, 0x63};
inline const KVCommandBuffer kFeedLabel{SUB, 0x0C, 0x00};
inline const KVCommandBuffer kPageBegin{SUB, 0x5B, 0x01};  // + x y width height, option
inline const KVCommandBuffer kPageEnd{SUB, 0x5D, 0x00};
inline const KVCommandBuffer kPagePrint{SUB, 0x4F, 0x01};  // + copies
inline const KVCommandBuffer kDrawText{SUB, 0x54, 0x01};   // + x y fontHeight option, text, 00
inline const KVCommandBuffer kDrawBarcode{SUB, 0x30,
                                          0x00};  // + x y type height unit option, data, 00

}  // namespace LabelCommand

// Requests whose answers the queries read.
namespace QueryCommand {

using PosCommand::GS;
using PosCommand::US;
constexpr unsigned char DLE = 0x10;
constexpr unsigned char EOT = 0x04;

// Real-time status: printer, off-line cause, error cause, paper sensors.
inline const KVCommandBuffer kAllRealTimeStatus{DLE, EOT, 0x01, DLE, EOT, 0x02,
                                                DLE, EOT, 0x03, DLE, EOT, 0x04};
inline const KVCommandBuffer kPrinterRealTimeStatus{DLE, EOT, 0x01};
// Answered only once everything sent before it has been processed.
inline const KVCommandBuffer kPaperSensorStatus{GS, 0x72, 0x01};
inline const KVCommandBuffer kPrintResult{GS, 0x28, 0x48, 0x06, 0x00, 0x30, 0x30};  // + k, LE32
constexpr unsigned char kPrintResultMark = 0x37;
constexpr unsigned char kPrintResultDone = 0x22;
constexpr unsigned char kPrintResultFailed = 0x33;

// The identity exchange; see Pos_CheckPrinter in kvsdk.h.
inline const KVCommandBuffer kIdentityRequest{US,  0x28, 0x49, 0x0F, 0x00, 'C', 'O', 'R', 'V',
                                              'A', 'N',  'T',  'A',  '-',  'I', 'D'};  // + 4 digits
constexpr unsigned char kIdentityMarks[2] = {'I', 'D'};

}  // namespace QueryCommand
