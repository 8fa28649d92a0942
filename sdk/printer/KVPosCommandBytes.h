#pragma once

#include "KVCommandBuffer.h"

// The fixed bytes of the receipt printer's commands, in one place. Parameters follow them as
// the printer operations say.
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

}  // namespace PosCommand
