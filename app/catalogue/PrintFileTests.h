#pragma once

#include "kvsdk.h"

// The "PrintFile" tests: a file chosen in a dialog, sent raw ("Bin File") or printed as UTF-8
// text ("Txt File"). Choosing no file does nothing.
void testPrintBinFile(KVPrinterHandle* handle);
void testPrintTxtFile(KVPrinterHandle* handle);
