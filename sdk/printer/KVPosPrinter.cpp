#include "KVPosPrinter.h"

#include <cstring>

#include "ConvertWideText.h"
#include "KVPosCommandBytes.h"

using namespace PosCommand;

bool KVPosPrinter::WriteWithBytes(const KVCommandBuffer& prefix,
                                  std::initializer_list<int> parameters) {
    KVCommandBuffer command = prefix;
    for (int parameter : parameters) command.AppendByte(parameter);
    return WriteCommand(command);
}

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

bool KVPosPrinter::SetHorizontalAbsolutePrintPosition(int dots) {
    return WriteWithLE16(kHorizontalAbsolutePosition, dots);
}

bool KVPosPrinter::SetTextLineHeight(int dots) {
    return WriteWithBytes(kLineHeight, {dots});
}

bool KVPosPrinter::SetMotionUnit(int horizontal, int vertical) {
    return WriteWithBytes(kMotionUnit, {horizontal, vertical});
}

bool KVPosPrinter::SetTextScale(int scale) {
    return WriteWithBytes(kTextScale, {scale});
}
bool KVPosPrinter::SetTextBold(int bold) {
    return WriteWithBytes(kBold, {bold});
}

bool KVPosPrinter::SetTextUnderline(int underline) {
    WriteWithBytes(kUnderline, {underline});
    return WriteWithBytes(kMultiByteUnderline, {underline});
}

bool KVPosPrinter::SetAsciiTextCharRightSpacing(int dots) {
    return WriteWithBytes(kAsciiCharRightSpacing, {dots});
}

bool KVPosPrinter::SetKanjiTextCharSpacing(int leftDots, int rightDots) {
    return WriteWithBytes(kKanjiCharSpacing, {leftDots, rightDots});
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

bool KVPosPrinter::SetBlackMarkPaperPrintPosition(int negative, int dots) {
    KVCommandBuffer command = kBlackMarkPrintPosition;
    return WriteCommand(command.AppendByte(negative).AppendLE16(dots));
}

bool KVPosPrinter::SetBlackMarkPaperCutPosition(int negative, int dots) {
    KVCommandBuffer command = kBlackMarkCutPosition;
    return WriteCommand(command.AppendByte(negative).AppendLE16(dots));
}

bool KVPosPrinter::PrintHorizontalLine(int x1, int x2, int count) {
    if (count < 1) return false;
    KVCommandBuffer command;
    command.Reserve((kHorizontalLine.Size() + 4) * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        command.Append(kHorizontalLine.Data(), kHorizontalLine.Size())
            .AppendLE16(x1)
            .AppendLE16(x2);
    }
    return WriteCommand(command);
}

bool KVPosPrinter::PrintHorizontalLineSegments(int count, const int* starts, const int* ends) {
    const int segments = count & 0xFF;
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
    if (text == nullptr) return false;
    return WriteBulk(reinterpret_cast<const unsigned char*>(text), std::strlen(text));
}

bool KVPosPrinter::PrintTextInGBK(const char16_t* text) {
    return PrintWideText(text, "GBK");
}
bool KVPosPrinter::PrintTextInUTF8(const char16_t* text) {
    return PrintWideText(text, "UTF-8");
}

bool KVPosPrinter::PrintWideText(const char16_t* text, const char* encoding) {
    const auto converted = ConvertWideText(text, encoding);
    if (!converted) return false;
    return WriteBulk(reinterpret_cast<const unsigned char*>(converted->data()), converted->size());
}
