#include "PageLayout.h"

#include <algorithm>

#include "SymbolModuleCount.h"

namespace {

bool Upright(int direction) {
    return direction == 0 || direction == 2;
}
bool Rotated(int direction) {
    return direction == 1 || direction == 3;
}

// Applies a position code against `extent`; other values, and codes in an unknown direction,
// stay as given.
int Place(int position, int size, int extent, bool knownDirection) {
    if (position == kPageStart) return 0;
    if (!knownDirection) return position;
    if (position == kPageCentre) return (extent - size) / 2;
    if (position == kPageEnd) return extent - size;
    return position;
}

int ReadableTextHeight(const KVPrintSettings& s) {
    return s.barcodeReadableTextFont == 0 ? 24 : 18;
}

}  // namespace

int PlaceX(const KVPrintSettings& s, int x, int width) {
    const int size = std::min(width, s.pageAreaWidth);
    const int d = s.pageDrawDirection;
    return Place(x, size, Rotated(d) ? s.pageAreaHeight : s.pageAreaWidth,
                 Upright(d) || Rotated(d));
}

int PlaceY(const KVPrintSettings& s, int y, int height) {
    const int size = std::min(height, s.pageAreaHeight);
    const int d = s.pageDrawDirection;
    return Place(y, size, Rotated(d) ? s.pageAreaWidth : s.pageAreaHeight,
                 Upright(d) || Rotated(d));
}

KVObjectSize TextSize(const KVPrintSettings& s, const char16_t* text) {
    int width = 0;
    for (const char16_t* c = text; c != nullptr && *c >= 32; ++c) {
        width += (*c < 256 ? s.asciiCharWidth : s.kanjiCharWidth) * (s.textWidthMultiple + 1);
    }
    const int height = std::max(s.asciiCharHeight, s.kanjiCharHeight) * (s.textHeightMultiple + 1);
    return {width, height};
}

KVObjectSize BarcodeSize(const KVPrintSettings& s, int type, const char* data) {
    const int readableRows = ((s.barcodeReadableTextPosition & 3) + 1) / 2;
    return {s.barcodeUnitWidth * GetBarcodeModuleCount(data, type),
            s.barcodeHeight + ReadableTextHeight(s) * readableRows};
}

int TextBottom(const KVPrintSettings& s, int y, const KVObjectSize& size) {
    return y + size.height - s.textDescent;
}

int BarcodeBottom(const KVPrintSettings& s, int y) {
    return y + s.barcodeHeight - 1 + (s.barcodeReadableTextPosition & 1) * ReadableTextHeight(s);
}
