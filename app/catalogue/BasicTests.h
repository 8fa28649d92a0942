#pragma once

#include "session/ActionContext.h"

// The "Basic" tests: each makes its calls, warns "Write failed" when one failed, then flushes.
void testPrintSelfTestPage(ActionContext& context);
void testResetPrinter(ActionContext& context);
// Sends the font check page (FontCheckBlock) in one write.
void testFontCheck(ActionContext& context);
