#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "KVPrintSettings.h"

// Where page-mode objects go. Positions may be absolute dots or one of the codes below, which
// place the object against the page area remembered in the settings. In the rotated directions
// (1 and 3) the area's height is the horizontal extent and its width the vertical one.
//
// Everything is computed in 64 bits, so that extreme arguments give large results instead of
// wrapping; the callers send only results that fit the commands' int arguments (FitsCommand).
enum KVPagePosition { kPageStart = -1, kPageCentre = -2, kPageEnd = -3 };

struct KVObjectSize {
    int64_t width;
    int64_t height;
};

// The x for an object `width` dots wide (wider objects count as the area's width).
int64_t PlaceX(const KVPrintSettings& settings, int x, int64_t width);
// The y for an object `height` dots high (higher objects count as the area's height).
int64_t PlaceY(const KVPrintSettings& settings, int y, int64_t height);

// The size text takes: each character up to the first control character is a single-byte cell
// (below 256) or a double-byte cell, scaled by the remembered multiples.
KVObjectSize TextSize(const KVPrintSettings& settings, const char16_t* text);
// A linear barcode with the remembered unit width, height and readable text.
KVObjectSize BarcodeSize(const KVPrintSettings& settings, int type, const char* data);
// The printer puts text and barcodes on their bottom line: the y it needs for a top at `y`.
int64_t TextBottom(const KVPrintSettings& settings, int64_t y, const KVObjectSize& size);
int64_t BarcodeBottom(const KVPrintSettings& settings, int64_t y);

// The value as a command argument, or nothing when it does not fit one.
std::optional<int> FitsCommand(int64_t value);

// The inclusive corners of a rectangle placed on the page, moved `inset` dots inwards; nothing
// when a corner does not fit a command argument.
struct KVPlacedRectangle {
    int x0, y0, x1, y1;
};
std::optional<KVPlacedRectangle> PlaceRectangle(const KVPrintSettings& settings, int x, int y,
                                                int width, int height, int inset);

// Byte text as it is measured: decoded from the user's locale; bytes that do not decode count
// one character each.
std::u16string MeasurableText(const char* text);
