#pragma once

#include "ControlBytes.h"

// The bytes that begin each command the command dictionary knows, named once: the dictionary's
// rows (CommandRows.cpp) are made of them, and the fixed bytes of the commands the SDK builds
// (CommandBytes.h) start with them, so a builder and the dictionary cannot disagree on a prefix.
// A name without a command of its own ("any other ESC command") begins the commands of its
// family this system does not know, measured by the length the family gives them.
namespace Prefix {

using namespace Ascii;

// Text and control bytes.
inline constexpr auto kNone = Wire::Bytes();  // text, and a control byte that begins no command
inline constexpr auto kLineFeed = Wire::Bytes(LF);
inline constexpr auto kCarriageReturn = Wire::Bytes(CR);
inline constexpr auto kTab = Wire::Bytes(HT);
inline constexpr auto kFormFeed = Wire::Bytes(FF);

// DLE: real-time commands, answered at once.
inline constexpr auto kRealTimeStatus = Wire::Bytes(DLE, EOT);
inline constexpr auto kRealTimeRequest = Wire::Bytes(DLE, ENQ);
inline constexpr auto kDleDc4 = Wire::Bytes(DLE, DC4);  // any other DLE DC4 command
inline constexpr auto kDle = Wire::Bytes(DLE);          // any other DLE command

// ESC.
inline constexpr auto kReset = Wire::Bytes(ESC, '@');
inline constexpr auto kFeedLines = Wire::Bytes(ESC, 'd');
inline constexpr auto kFeedDots = Wire::Bytes(ESC, 'J');
inline constexpr auto kFullCut = Wire::Bytes(ESC, 'i');
inline constexpr auto kPartialCut = Wire::Bytes(ESC, 'm');
inline constexpr auto kAlign = Wire::Bytes(ESC, 'a');
inline constexpr auto kAbsolutePosition = Wire::Bytes(ESC, '$');
inline constexpr auto kRelativePosition = Wire::Bytes(ESC, '\\');
inline constexpr auto kLineHeight = Wire::Bytes(ESC, '3');
inline constexpr auto kDefaultLineHeight = Wire::Bytes(ESC, '2');
inline constexpr auto kBold = Wire::Bytes(ESC, 'E');
inline constexpr auto kDoubleStrike = Wire::Bytes(ESC, 'G');
inline constexpr auto kUnderline = Wire::Bytes(ESC, '-');
inline constexpr auto kRightSpacing = Wire::Bytes(ESC, SP);
inline constexpr auto kPrintMode = Wire::Bytes(ESC, '!');
inline constexpr auto kCodeTable = Wire::Bytes(ESC, 't');
inline constexpr auto kDrawer = Wire::Bytes(ESC, 'p');
inline constexpr auto kBeep = Wire::Bytes(ESC, 'B');
inline constexpr auto kHeatParameters = Wire::Bytes(ESC, '7');
inline constexpr auto kMultiByteEncoding = Wire::Bytes(ESC, '9');
inline constexpr auto kSelectPageMode = Wire::Bytes(ESC, 'L');
inline constexpr auto kSelectStandardMode = Wire::Bytes(ESC, 'S');
inline constexpr auto kPageArea = Wire::Bytes(ESC, 'W');
inline constexpr auto kPageDirection = Wire::Bytes(ESC, 'T');
inline constexpr auto kPrintPage = Wire::Bytes(ESC, FF);
inline constexpr auto kBitImage = Wire::Bytes(ESC, '*');
inline constexpr auto kTabStops = Wire::Bytes(ESC, 'D');
inline constexpr auto kItalic = Wire::Bytes(ESC, '4');
inline constexpr auto kItalicOff = Wire::Bytes(ESC, '5');
inline constexpr auto kEscFunction = Wire::Bytes(ESC, '(');  // any other ESC ( function
inline constexpr auto kFontSelection = Wire::Bytes(ESC, 'M');
inline constexpr auto kCharacterSet = Wire::Bytes(ESC, 'R');
inline constexpr auto kUpsideDown = Wire::Bytes(ESC, '{');
inline constexpr auto kPeripheralDevice = Wire::Bytes(ESC, '=');
inline constexpr auto kRotation = Wire::Bytes(ESC, 'V');
inline constexpr auto kPaperSensors = Wire::Bytes(ESC, 'c');
inline constexpr auto kSymbolPrint = Wire::Bytes(ESC, 'Z');
inline constexpr auto kEsc = Wire::Bytes(ESC);  // any other ESC command

// FS: double-byte text and stored images.
inline constexpr auto kMultiByteOn = Wire::Bytes(FS, '&');
inline constexpr auto kMultiByteOff = Wire::Bytes(FS, '.');
inline constexpr auto kKanjiUnderline = Wire::Bytes(FS, '-');
inline constexpr auto kKanjiSpacing = Wire::Bytes(FS, 'S');
inline constexpr auto kKanjiMode = Wire::Bytes(FS, '!');
inline constexpr auto kDefineUserCharacter = Wire::Bytes(FS, '2');
inline constexpr auto kPrintNvImage = Wire::Bytes(FS, 'p');
inline constexpr auto kKanjiCodeSystem = Wire::Bytes(FS, 'C');
inline constexpr auto kKanjiFont = Wire::Bytes(FS, '(', 'A');
inline constexpr auto kFsFunction = Wire::Bytes(FS, '(');  // any other FS ( function
inline constexpr auto kFs = Wire::Bytes(FS);               // any other FS command

// GS.
inline constexpr auto kTextScale = Wire::Bytes(GS, '!');
inline constexpr auto kLeftMargin = Wire::Bytes(GS, 'L');
inline constexpr auto kMotionUnit = Wire::Bytes(GS, 'P');
inline constexpr auto kPrintAreaWidth = Wire::Bytes(GS, 'W');
inline constexpr auto kFindBlackMark = Wire::Bytes(GS, FF);
inline constexpr auto kCutWithMode = Wire::Bytes(GS, 'V');
inline constexpr auto kSymbolFunction = Wire::Bytes(GS, '(', 'k');
inline constexpr auto kPrintResultRequest = Wire::Bytes(GS, '(', 'H');
inline constexpr auto kBlackMarkPosition = Wire::Bytes(GS, '(', 'F');
inline constexpr auto kExtendedFunction = Wire::Bytes(GS, '(');
inline constexpr auto kBarcodeUnitWidth = Wire::Bytes(GS, 'w');
inline constexpr auto kBarcodeHeight = Wire::Bytes(GS, 'h');
inline constexpr auto kBarcodeTextPosition = Wire::Bytes(GS, 'H');
inline constexpr auto kBarcodeTextFont = Wire::Bytes(GS, 'f');
inline constexpr auto kQrByVersion = Wire::Bytes(GS, 'k', 'a');
inline constexpr auto kBarcode = Wire::Bytes(GS, 'k');
inline constexpr auto kRuleSegments = Wire::Bytes(GS, '\'');
inline constexpr auto kVerticalPosition = Wire::Bytes(GS, '$');
inline constexpr auto kPaperSensorStatus = Wire::Bytes(GS, 'r');
inline constexpr auto kStandardRaster = Wire::Bytes(GS, 'v');
inline constexpr auto kGraphicsBuffer = Wire::Bytes(GS, '8');
inline constexpr auto kReverse = Wire::Bytes(GS, 'B');
inline constexpr auto kPrinterId = Wire::Bytes(GS, 'I');
inline constexpr auto kPrintDensity = Wire::Bytes(GS, '|');
inline constexpr auto kSymbolSelect = Wire::Bytes(GS, 'Z');
inline constexpr auto kAutomaticStatus = Wire::Bytes(GS, 'a');
inline constexpr auto kSmoothing = Wire::Bytes(GS, 'b');
inline constexpr auto kDownloadedImage = Wire::Bytes(GS, '/');
inline constexpr auto kGs = Wire::Bytes(GS);  // any other GS command

// US: functions of this printer family, black-mark paper and label mode.
inline constexpr auto kMechanismSetting = Wire::Bytes(US, '(', 's');
inline constexpr auto kRunLengthRow = Wire::Bytes(US, '(', 'P');
inline constexpr auto kJbigBand = Wire::Bytes(US, '(', 'J');
inline constexpr auto kRectangle = Wire::Bytes(US, '(', 'R');
inline constexpr auto kLabelMode = Wire::Bytes(US, '(', 'L');
inline constexpr auto kIdentityRequest = Wire::Bytes(US, '(', 'I');
inline constexpr auto kUsFunction = Wire::Bytes(US, '(');  // any other US ( function
inline constexpr auto kDoubleQr = Wire::Bytes(US, 'Q');
inline constexpr auto kBlackMarkMode = Wire::Bytes(US, ESC, US, 0x80);
inline constexpr auto kBlackMarkFindLength = Wire::Bytes(US, ESC, US, 0x81);
inline constexpr auto kUsEsc = Wire::Bytes(US, ESC);  // any other US ESC command
inline constexpr auto kCalibrateLabel = Wire::Bytes(US, 'c');
inline constexpr auto kUs = Wire::Bytes(US);  // any other US command

// SUB: label pages.
inline constexpr auto kLabelPageBegin = Wire::Bytes(SUB, '[');
inline constexpr auto kLabelPageEnd = Wire::Bytes(SUB, ']');
inline constexpr auto kLabelPagePrint = Wire::Bytes(SUB, 'O');
inline constexpr auto kLabelText = Wire::Bytes(SUB, 'T');
inline constexpr auto kLabelBarcode = Wire::Bytes(SUB, '0');
inline constexpr auto kLabelBitmap = Wire::Bytes(SUB, '!');
inline constexpr auto kLabelFeed = Wire::Bytes(SUB, FF);
inline constexpr auto kSub = Wire::Bytes(SUB);  // any other SUB command

// DC2.
inline constexpr auto kSelfTest = Wire::Bytes(DC2, 'T');
inline constexpr auto kDc2 = Wire::Bytes(DC2);  // any other DC2 command

}  // namespace Prefix
