#pragma once

#include "kvsdk.h"

// The "Hardware" tests. The three settings are followed by a self-test page that shows their
// effect; a failure of the setting or of the page warns "Write failed". A cancelled dialog does
// nothing at all.
void testKickOutDrawer1(KVPrinterHandle* handle);
void testKickOutDrawer2(KVPrinterHandle* handle);
void testBeep(KVPrinterHandle* handle);
void testFeedAndHalfCutPaper(KVPrinterHandle* handle);
void testFullCutPaper(KVPrinterHandle* handle);
void testHalfCutPaper(KVPrinterHandle* handle);
void testSetPrintSpeed(KVPrinterHandle* handle);
void testSetPrintDensity(KVPrinterHandle* handle);
void testSetPrintHeatPara(KVPrinterHandle* handle);
