/*
 * Each test passes the int result of one Pos_ query, made on the action's own handle, straight to
 * the text function written for that query. The wording for every result, failures included, is
 * therefore chosen in QueryTexts, and the tests keep no state between them.
 */
#include "catalogue/QueryTests.h"

#include "catalogue/QueryTexts.h"
#include "session/PrintOutcome.h"

namespace {
constexpr unsigned int kQueryTimeoutMs = 3000;
}  // namespace

void testCheckPrinter(ActionContext& context) {
    context.inform("CheckPrinter",
                   checkPrinterText(Pos_CheckPrinter(context.handle(), kQueryTimeoutMs)));
}

void testQueryPrinterBufferEmpty(ActionContext& context) {
    context.inform("QueryPrinterBufferEmpty",
                   bufferEmptyText(Pos_QueryPrinterBufferEmpty(context.handle(), kQueryTimeoutMs)));
}

void testQueryPrinterStatus(ActionContext& context) {
    context.inform("QueryPrinterStatus",
                   printerStatusText(Pos_QueryPrinterStatus(context.handle(), kQueryTimeoutMs)));
}

void testQueryPrintResult(ActionContext& context) {
    context.inform("QueryPrintResult",
                   printResultText(Pos_QueryPrintResult(context.handle(), kQueryTimeoutMs)));
}
