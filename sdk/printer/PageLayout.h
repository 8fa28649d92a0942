#pragma once

#include <cstddef>

#include "KVPrintSettings.h"

// Where page-mode objects go. Positions may be absolute dots or one of the codes below, which
// place the object against the page area remembered in the settings. In the rotated directions
// (1 and 3) the area's height is the horizontal extent and its width the vertical one.
enum KVPagePosition { kPageStart = -1, kPageCentre = -2, kPageEnd = -3 };

struct KVObjectSize {
    int width;
    int height;
};

// The x for an object `width` dots wide (wider objects count as the area's width).
int PlaceX(const KVPrintSettings& settings, int x, int width);
// The y for an object `height` dots high (higher objects count as the area's height).
int PlaceY(const KVPrintSettings& settings, int y, int height);

// The size text takes: each character up to the first control character is a single-byte cell
// (below 256) or a double-byte cell, scaled by the remembered multiples.
KVObjectSize TextSize(const KVPrintSettings& settings, const char16_t* text);
// A linear barcode with the remembered unit width, height and readable text.
KVObjectSize BarcodeSize(const KVPrintSettings& settings, int type, const char* data);
// The printer puts text and barcodes on their bottom line: the y it needs for a top at `y`.
int TextBottom(const KVPrintSettings& settings, int y, const KVObjectSize& size);
int BarcodeBottom(const KVPrintSettings& settings, int y);
