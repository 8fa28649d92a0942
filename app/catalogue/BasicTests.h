#pragma once

#include "kvsdk.h"

// The "Basic" tests: each makes its calls, warns "Write failed" when one failed, then flushes.
void testPrintSelfTestPage(KVPrinterHandle* handle);
void testResetPrinter(KVPrinterHandle* handle);
// Sends the font check page (FontCheckBlock) in one write.
void testFontCheck(KVPrinterHandle* handle);
