/*
 * Turns a measured command's parameters into words a person can read. The table built by
 * PrinterCommands holds the addresses of the functions that take a CommandView, so they must keep
 * the CommandMeaning signature, and DescribeCommand calls the one its row carries. The bytes still
 * have the prefix in front: parameters start at bytes[2] after a two-byte prefix and at bytes[4]
 * after a four-byte one. What may be read is bounded by `available`, not by `length`, since the
 * two differ for a command too large to hold.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "CommandFields.h"
#include "CommandSet.h"

// What each command's parameters mean, as the command references of the common receipt-printer
// command set give them: one function a row (or a few rows that share their parameters), each
// appending its words to `meaning` (CommandRows.cpp names them).
namespace CommandMeanings {

using CommandFields::kShownBytes;

// The barcode type of GS k m (0-8, 65-79) by the name printers' manuals give it; "" when unknown.
const char* BarcodeName(int type);

// The text row has no prefix, so the printable run starts at bytes[0]. A run split between two
// Feed calls arrives here as two commands.
void Text(const CommandView& c, std::string* meaning);
void RealTimeStatus(const CommandView& c, std::string* meaning);
void RealTimeRequest(const CommandView& c, std::string* meaning);
void FeedLines(const CommandView& c, std::string* meaning);
void FeedDots(const CommandView& c, std::string* meaning);
void Align(const CommandView& c, std::string* meaning);
void AbsolutePosition(const CommandView& c, std::string* meaning);
void RelativePosition(const CommandView& c, std::string* meaning);
void LineHeight(const CommandView& c, std::string* meaning);
// ESC 2 is two bytes long, so there is no parameter to read and bytes[2] is already outside the
// command.
void DefaultLineHeight(const CommandView& c, std::string* meaning);
void Bold(const CommandView& c, std::string* meaning);
void DoubleStrike(const CommandView& c, std::string* meaning);
// Shared by the ESC - and FS - rows, which both carry their setting in bytes[2]; a change here
// shows up in both.
void Underline(const CommandView& c, std::string* meaning);
void RightSpacing(const CommandView& c, std::string* meaning);
void PrintMode(const CommandView& c, std::string* meaning);
void CodeTable(const CommandView& c, std::string* meaning);
void Drawer(const CommandView& c, std::string* meaning);
void Beep(const CommandView& c, std::string* meaning);
void HeatParameters(const CommandView& c, std::string* meaning);
void MultiByteEncoding(const CommandView& c, std::string* meaning);
void PageArea(const CommandView& c, std::string* meaning);
void PageDirection(const CommandView& c, std::string* meaning);
void BitImage(const CommandView& c, std::string* meaning);
void TabStops(const CommandView& c, std::string* meaning);
// The length is 2 or 3, and bytes[2] belongs to the command only when it is 3.
void Italic(const CommandView& c, std::string* meaning);
void FontSelection(const CommandView& c, std::string* meaning);
void CharacterSet(const CommandView& c, std::string* meaning);
void UpsideDown(const CommandView& c, std::string* meaning);
void PeripheralDevice(const CommandView& c, std::string* meaning);
void Rotation(const CommandView& c, std::string* meaning);
void PaperSensors(const CommandView& c, std::string* meaning);
void SymbolPrint(const CommandView& c, std::string* meaning);
void KanjiSpacing(const CommandView& c, std::string* meaning);
void KanjiMode(const CommandView& c, std::string* meaning);
void DefineUserCharacter(const CommandView& c, std::string* meaning);
void PrintNvImage(const CommandView& c, std::string* meaning);
void KanjiCodeSystem(const CommandView& c, std::string* meaning);
// The parameter count may be 0, which makes the whole command five bytes and leaves no bytes[5].
void KanjiFont(const CommandView& c, std::string* meaning);
void TextScale(const CommandView& c, std::string* meaning);
void LeftMargin(const CommandView& c, std::string* meaning);
void MotionUnit(const CommandView& c, std::string* meaning);
void PrintAreaWidth(const CommandView& c, std::string* meaning);
// The feed in bytes[3] exists only when m is 0x41 or above; the shorter form ends at bytes[2].
void CutWithMode(const CommandView& c, std::string* meaning);
void SymbolFunction(const CommandView& c, std::string* meaning);
void PrintResultRequest(const CommandView& c, std::string* meaning);
void BlackMarkPosition(const CommandView& c, std::string* meaning);
// Reached when the byte after GS ( is not k, H or F, because those rows have longer prefixes and
// are tried first.
void ExtendedFunction(const CommandView& c, std::string* meaning);
void BarcodeUnitWidth(const CommandView& c, std::string* meaning);
void BarcodeHeight(const CommandView& c, std::string* meaning);
void BarcodeTextPosition(const CommandView& c, std::string* meaning);
void BarcodeTextFont(const CommandView& c, std::string* meaning);
void QrByVersion(const CommandView& c, std::string* meaning);
// For types 0 to 6 the data starts at bytes[3] and runs to the NUL; for the others bytes[3] is the
// count and the data starts at bytes[4].
void Barcode(const CommandView& c, std::string* meaning);
void RuleSegments(const CommandView& c, std::string* meaning);
void VerticalPosition(const CommandView& c, std::string* meaning);
void PaperSensorStatus(const CommandView& c, std::string* meaning);
void StandardRaster(const CommandView& c, std::string* meaning);
void GraphicsBuffer(const CommandView& c, std::string* meaning);
void Reverse(const CommandView& c, std::string* meaning);
void PrinterId(const CommandView& c, std::string* meaning);
void PrintDensity(const CommandView& c, std::string* meaning);
void SymbolSelect(const CommandView& c, std::string* meaning);
void AutomaticStatus(const CommandView& c, std::string* meaning);
void Smoothing(const CommandView& c, std::string* meaning);
void DownloadedImage(const CommandView& c, std::string* meaning);
void MechanismSetting(const CommandView& c, std::string* meaning);
void RunLengthRow(const CommandView& c, std::string* meaning);
void JbigBand(const CommandView& c, std::string* meaning);
void Rectangle(const CommandView& c, std::string* meaning);
void LabelMode(const CommandView& c, std::string* meaning);
void IdentityRequest(const CommandView& c, std::string* meaning);
void DoubleQr(const CommandView& c, std::string* meaning);
// The prefix takes four of the eight bytes, so the parameters are bytes[4] to bytes[7].
void BlackMarkMode(const CommandView& c, std::string* meaning);
void BlackMarkFindLength(const CommandView& c, std::string* meaning);
void LabelPageBegin(const CommandView& c, std::string* meaning);
void LabelPagePrint(const CommandView& c, std::string* meaning);
// The text starts at bytes[11]. The measured length includes its NUL, unless the text was cut at
// the limit without one.
void LabelText(const CommandView& c, std::string* meaning);
void LabelBarcode(const CommandView& c, std::string* meaning);
void LabelBitmap(const CommandView& c, std::string* meaning);

}  // namespace CommandMeanings
