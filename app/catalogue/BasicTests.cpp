#include "catalogue/BasicTests.h"

#include "PrintOutcome.h"
#include "catalogue/FontCheckBlock.h"

namespace {
constexpr unsigned int kFontCheckTimeoutMs = 10000;
}  // namespace

void testPrintSelfTestPage(KVPrinterHandle* handle) {
    endPrintAction(handle, Pos_PrintSelfTestPage(handle));
}

void testResetPrinter(KVPrinterHandle* handle) {
    endPrintAction(handle, Pos_ResetPrinter(handle));
}

void testFontCheck(KVPrinterHandle* handle) {
    endPrintAction(handle, writeRaw(handle, fontCheckBlock(), kFontCheckTimeoutMs));
}
