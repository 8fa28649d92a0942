#pragma once

#include "kvsdk.h"

// The label samples: one label page each, printed once, then a beep.
void printLabel48x30Utf8(KVPrinterHandle* handle);
void printLabel55x30(KVPrinterHandle* handle);
void printLabel76x50(KVPrinterHandle* handle);
void printLabel76x130(KVPrinterHandle* handle);
