#pragma once

#include "session/ActionContext.h"

// The "Query" tests: one query each (3000 ms), its outcome in an information box titled with the
// test's name; nothing is flushed.
void testCheckPrinter(ActionContext& context);
void testQueryPrinterBufferEmpty(ActionContext& context);
void testQueryPrinterStatus(ActionContext& context);
void testQueryPrintResult(ActionContext& context);
