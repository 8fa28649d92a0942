#include "catalogue/HardwareTests.h"

#include "PrintOutcome.h"
#include "catalogue/InputDialogs.h"

namespace {

constexpr int kDrawerPulseMs = 100;

// A setting, then the self-test page that prints with it.
void settingThenSelfTestPage(KVPrinterHandle* handle, int settingResult) {
    PrintOutcome outcome;
    outcome << settingResult << Pos_PrintSelfTestPage(handle);
    endPrintAction(handle, outcome);
}

}  // namespace

void testKickOutDrawer1(KVPrinterHandle* handle) {
    endPrintAction(handle, Pos_KickOutDrawer(handle, 0, kDrawerPulseMs, kDrawerPulseMs));
}

void testKickOutDrawer2(KVPrinterHandle* handle) {
    endPrintAction(handle, Pos_KickOutDrawer(handle, 1, kDrawerPulseMs, kDrawerPulseMs));
}

void testBeep(KVPrinterHandle* handle) {
    endPrintAction(handle, Pos_Beep(handle, 3, 300));
}

void testFeedAndHalfCutPaper(KVPrinterHandle* handle) {
    endPrintAction(handle, Pos_FeedAndHalfCutPaper(handle));
}

void testFullCutPaper(KVPrinterHandle* handle) {
    endPrintAction(handle, Pos_FullCutPaper(handle));
}

void testHalfCutPaper(KVPrinterHandle* handle) {
    endPrintAction(handle, Pos_HalfCutPaper(handle));
}

void testSetPrintSpeed(KVPrinterHandle* handle) {
    const auto speed = askInteger("SetPrintSpeed", "Speed(mm/s): ", 20, 1, 300);
    if (speed) settingThenSelfTestPage(handle, Pos_SetPrintSpeed(handle, *speed));
}

void testSetPrintDensity(KVPrinterHandle* handle) {
    const auto density =
        askItem("SetPrintDensity", "Density: ", {"0.Light", "1.Normal", "2.Dark"}, 2);
    // Each entry starts with the density's digit.
    if (density)
        settingThenSelfTestPage(handle, Pos_SetPrintDensity(handle, density->left(1).toInt()));
}

void testSetPrintHeatPara(KVPrinterHandle* handle) {
    const auto heat = askHeatParameters();
    if (heat) {
        settingThenSelfTestPage(
            handle, Pos_SetPrintHeatPara(handle, heat->dots, heat->onTimeUs, heat->offTimeUs));
    }
}
