#include "session/PrintOutcome.h"

void endPrintAction(ActionContext& context, const PrintOutcome& outcome) {
    if (!outcome.succeeded() && !context.cancelled()) context.warn("Write failed");
    Port_Flush(context.handle());
}

void endPrintAction(ActionContext& context, int result) {
    PrintOutcome outcome;
    outcome << result;
    endPrintAction(context, outcome);
}
