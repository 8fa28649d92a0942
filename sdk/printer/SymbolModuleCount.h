#pragma once

// Symbol sizes in modules, measured without printing, for laying codes out on a page.

// Width of a linear barcode of `type` (65-73 as the printer numbers them, or 0-8 for the same
// nine symbologies): UPC-A, UPC-E, Code 39, Codabar, Code 93 and Code 128 measured with zint
// (wide elements of Code 39 and Codabar counted as 3 modules); EAN-13 97 and EAN-8 67 always; ITF
// from its length. 0 for another type or data the symbology rejects.
int GetBarcodeModuleCount(const char* data, int type);

// Side of the smallest QR symbol holding `data` at error-correction level 1-4 (L, M, Q, H);
// 0 when it cannot be encoded.
int GetQRCodeModuleCount(const char* data, int level);
