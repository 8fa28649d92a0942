#include "catalogue/BlackMarkTests.h"

#include <optional>

#include "PrintOutcome.h"
#include "catalogue/InputDialogs.h"

namespace {

constexpr int kDotsPerMillimetre = 8;

std::optional<int> askPositionDots() {
    const auto millimetres = askInteger("BlackMark", "Print Position(mm): ", 0, -100, 100);
    return millimetres ? std::optional<int>(*millimetres * kDotsPerMillimetre) : std::nullopt;
}

}  // namespace

void testEnableBlackMarkMode(KVPrinterHandle* handle) {
    endPrintAction(handle, Pos_EnableBlackMarkMode(handle));
}

void testDisableBlackMarkMode(KVPrinterHandle* handle) {
    endPrintAction(handle, Pos_DisableBlackMarkMode(handle));
}

void testSetBlackMarkFindLength(KVPrinterHandle* handle) {
    const auto length = askInteger("BlackMark", "MaxFindLength(mm): ", 300, 1, 500);
    if (length) endPrintAction(handle, Pos_SetBlackMarkFindLength(handle, *length));
}

void testFindBlackMark(KVPrinterHandle* handle) {
    endPrintAction(handle, Pos_FindBlackMark(handle));
}

void testSetBlackMarkPaperPrintPosition(KVPrinterHandle* handle) {
    const auto dots = askPositionDots();
    if (dots) endPrintAction(handle, Pos_SetBlackMarkPaperPrintPosition(handle, *dots));
}

void testSetBlackMarkPaperCutPosition(KVPrinterHandle* handle) {
    const auto dots = askPositionDots();
    if (dots) endPrintAction(handle, Pos_SetBlackMarkPaperCutPosition(handle, *dots));
}

void testPrintOnBlackMark(KVPrinterHandle* handle) {
    endPrintAction(handle, Pos_PrintText(handle, "123456789012345678901234567890\r\n"));
}

void testFullCutBlackMarkPaper(KVPrinterHandle* handle) {
    endPrintAction(handle, Pos_FullCutBlackMarkPaper(handle));
}

void testHalfCutBlackMarkPaper(KVPrinterHandle* handle) {
    endPrintAction(handle, Pos_HalfCutBlackMarkPaper(handle));
}
