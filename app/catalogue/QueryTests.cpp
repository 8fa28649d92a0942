#include "catalogue/QueryTests.h"

#include "PrintOutcome.h"
#include "catalogue/QueryTexts.h"

namespace {
constexpr unsigned int kQueryTimeoutMs = 3000;
}  // namespace

void testCheckPrinter(KVPrinterHandle* handle) {
    showQueryOutcome("CheckPrinter", checkPrinterText(Pos_CheckPrinter(handle, kQueryTimeoutMs)));
}

void testQueryPrinterBufferEmpty(KVPrinterHandle* handle) {
    showQueryOutcome("QueryPrinterBufferEmpty",
                     bufferEmptyText(Pos_QueryPrinterBufferEmpty(handle, kQueryTimeoutMs)));
}

void testQueryPrinterStatus(KVPrinterHandle* handle) {
    showQueryOutcome("QueryPrinterStatus",
                     printerStatusText(Pos_QueryPrinterStatus(handle, kQueryTimeoutMs)));
}

void testQueryPrintResult(KVPrinterHandle* handle) {
    showQueryOutcome("QueryPrintResult",
                     printResultText(Pos_QueryPrintResult(handle, kQueryTimeoutMs)));
}
