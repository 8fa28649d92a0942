#pragma once

#include "kvsdk.h"

// The "Query" tests: one query each (3000 ms), its outcome in an information box titled with the
// test's name; nothing is flushed.
void testCheckPrinter(KVPrinterHandle* handle);
void testQueryPrinterBufferEmpty(KVPrinterHandle* handle);
void testQueryPrinterStatus(KVPrinterHandle* handle);
void testQueryPrintResult(KVPrinterHandle* handle);
