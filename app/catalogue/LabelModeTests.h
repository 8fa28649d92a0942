#pragma once

#include "session/ActionContext.h"

// The "LabelMode" tests: the label mode of receipt printers, one command each.
void testEnableLabelMode(ActionContext& context);
void testDisableLabelMode(ActionContext& context);
void testCalibrateLabel(ActionContext& context);
void testFeedLabel(ActionContext& context);
