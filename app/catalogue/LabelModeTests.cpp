/*
 * Passes the result of one Label_ call per test to endPrintAction; whether label mode is on is not
 * remembered here, so no test checks it first.
 */
#include "catalogue/LabelModeTests.h"

#include "session/PrintOutcome.h"

void testEnableLabelMode(ActionContext& context) {
    endPrintAction(context, Label_EnableLabelMode(context.handle()));
}

void testDisableLabelMode(ActionContext& context) {
    endPrintAction(context, Label_DisableLabelMode(context.handle()));
}

void testCalibrateLabel(ActionContext& context) {
    endPrintAction(context, Label_CalibrateLabel(context.handle()));
}

void testFeedLabel(ActionContext& context) {
    endPrintAction(context, Label_FeedLabel(context.handle()));
}
