#pragma once

#include "session/ActionContext.h"

// The "Hardware" tests. The three settings are followed by a self-test page that shows their
// effect; a failure of the setting or of the page warns "Write failed". A cancelled dialog does
// nothing at all.
void testKickOutDrawer1(ActionContext& context);
void testKickOutDrawer2(ActionContext& context);
void testBeep(ActionContext& context);
void testFeedAndHalfCutPaper(ActionContext& context);
void testFullCutPaper(ActionContext& context);
void testHalfCutPaper(ActionContext& context);
ActionSteps testSetPrintSpeed();
ActionSteps testSetPrintDensity();
ActionSteps testSetPrintHeatPara();
