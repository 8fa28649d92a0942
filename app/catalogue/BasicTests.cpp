/*
 * Runs each test as one write whose result goes straight to endPrintAction; the font check sends a
 * ready-made block through writeRaw, the others call the SDK.
 */
#include "catalogue/BasicTests.h"

#include "PrintOutcome.h"
#include "catalogue/FontCheckBlock.h"

namespace {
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
