/*
 * Works the drawers, beeper, cutter and print settings through the context's handle. The direct
 * tests pass one result to endPrintAction; the three settings ask first, return steps holding the
 * answer by value, and join the setting's result with that of a self-test page in
 * settingThenSelfTestPage().
 */
#include "catalogue/HardwareTests.h"

#include "questions/InputDialogs.h"
#include "session/PrintOutcome.h"

namespace {

constexpr int kDrawerPulseMs = 100;

// A setting, then the self-test page that prints with it.
void settingThenSelfTestPage(ActionContext& context, int settingResult) {
    PrintOutcome outcome;
    // The setting was already sent when the caller worked out `settingResult`, so it precedes the
    // page. The page is requested even if the setting failed.
    outcome << settingResult << Pos_PrintSelfTestPage(context.handle());
    endPrintAction(context, outcome);
}

}  // namespace

void testKickOutDrawer1(ActionContext& context) {
    // The call counts drawers from 0, so drawer 1 is sent as 0 and drawer 2 as 1.
    endPrintAction(context, Pos_KickOutDrawer(context.handle(), 0, kDrawerPulseMs, kDrawerPulseMs));
}

void testKickOutDrawer2(ActionContext& context) {
    endPrintAction(context, Pos_KickOutDrawer(context.handle(), 1, kDrawerPulseMs, kDrawerPulseMs));
}

void testBeep(ActionContext& context) {
    endPrintAction(context, Pos_Beep(context.handle(), 3, 300));
}

void testFeedAndHalfCutPaper(ActionContext& context) {
    endPrintAction(context, Pos_FeedAndHalfCutPaper(context.handle()));
}

void testFullCutPaper(ActionContext& context) {
    endPrintAction(context, Pos_FullCutPaper(context.handle()));
}

void testHalfCutPaper(ActionContext& context) {
    endPrintAction(context, Pos_HalfCutPaper(context.handle()));
}

ActionSteps testSetPrintSpeed() {
    const auto speed = askInteger("SetPrintSpeed", "Speed(mm/s): ", 20, 1, 300);
    if (!speed) return {};
    return [speed = *speed](ActionContext& context) {
        settingThenSelfTestPage(context, Pos_SetPrintSpeed(context.handle(), speed));
    };
}

ActionSteps testSetPrintDensity() {
    // The first character of an entry is what gets sent: "2.Dark" gives 2. A two-digit number
    // would be cut to its first digit, and an entry without a leading digit would give 0, the same
    // as "0.Light".
    const auto density =
        askItem("SetPrintDensity", "Density: ", {"0.Light", "1.Normal", "2.Dark"}, 2);
    if (!density) return {};
    // Each entry starts with the density's digit.
    return [density = density->left(1).toInt()](ActionContext& context) {
        settingThenSelfTestPage(context, Pos_SetPrintDensity(context.handle(), density));
    };
}

ActionSteps testSetPrintHeatPara() {
    const auto heat = askHeatParameters();
    if (!heat) return {};
    return [heat = *heat](ActionContext& context) {
        settingThenSelfTestPage(context, Pos_SetPrintHeatPara(context.handle(), heat.dots,
                                                              heat.onTimeUs, heat.offTimeUs));
    };
}
