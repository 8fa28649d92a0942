#pragma once

#include "kvsdk.h"

// The "LabelMode" tests: the label mode of receipt printers, one command each.
void testEnableLabelMode(KVPrinterHandle* handle);
void testDisableLabelMode(KVPrinterHandle* handle);
void testCalibrateLabel(KVPrinterHandle* handle);
void testFeedLabel(KVPrinterHandle* handle);
