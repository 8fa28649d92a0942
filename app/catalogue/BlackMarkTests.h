#pragma once

#include "kvsdk.h"

// The "BlackMark" tests: black-mark paper handling. Positions are asked in millimetres and sent
// in dots (8 dots a millimetre). A cancelled dialog does nothing at all.
void testEnableBlackMarkMode(KVPrinterHandle* handle);
void testDisableBlackMarkMode(KVPrinterHandle* handle);
void testSetBlackMarkFindLength(KVPrinterHandle* handle);
void testFindBlackMark(KVPrinterHandle* handle);
void testSetBlackMarkPaperPrintPosition(KVPrinterHandle* handle);
void testSetBlackMarkPaperCutPosition(KVPrinterHandle* handle);
void testPrintOnBlackMark(KVPrinterHandle* handle);
void testFullCutBlackMarkPaper(KVPrinterHandle* handle);
void testHalfCutBlackMarkPaper(KVPrinterHandle* handle);
