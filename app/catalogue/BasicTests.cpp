/*
 * Makes one call per test on the context's printer handle and hands its result straight to
 * endPrintAction.
 */
#include "catalogue/BasicTests.h"

#include "catalogue/FontCheckBlock.h"
#include "session/PrintOutcome.h"
#include "session/RawWrite.h"

namespace {
// Ten seconds, given to the single writeRaw call that carries the block.
constexpr unsigned int kFontCheckTimeoutMs = 10000;
}  // namespace

void testPrintSelfTestPage(ActionContext& context) {
    endPrintAction(context, Pos_PrintSelfTestPage(context.handle()));
}

void testResetPrinter(ActionContext& context) {
    endPrintAction(context, Pos_ResetPrinter(context.handle()));
}

void testFontCheck(ActionContext& context) {
    endPrintAction(context, writeRaw(context, fontCheckBlock(), kFontCheckTimeoutMs));
}
