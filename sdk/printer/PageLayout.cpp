/*
 * Works out where a page-mode object goes and how large it is, from the settings passed in. The
 * size from TextSize or BarcodeSize feeds PlaceX and PlaceY, and TextBottom or BarcodeBottom then
 * turns a top into the bottom line the printer needs. FitsCommand comes last, as it narrows the
 * 64-bit results to int. No state is kept between calls.
 */
#include "PageLayout.h"

#include <algorithm>
#include <limits>

#include "SymbolModuleCount.h"
#include "text/KVLocalText.h"

namespace {

bool Upright(int direction) {
    return direction == 0 || direction == 2;
}
bool Rotated(int direction) {
    return direction == 1 || direction == 3;
}

// Applies a position code against `extent`; other values, and codes in an unknown direction,
// stay as given.
int64_t Place(int position, int64_t size, int64_t extent, bool knownDirection) {
    // Zero is the start in any direction, so this comes before the direction check.
    if (position == kPageStart) return 0;
    if (!knownDirection) return position;
    // An object 100 wide in an extent of 576 starts at 238, or at 476 with kPageEnd.
    if (position == kPageCentre) return (extent - size) / 2;
    if (position == kPageEnd) return extent - size;
    return position;
}

// The readable text position: bit 0 above the bars, bit 1 below them.
constexpr int kReadableAbove = 1;
constexpr int kReadableBelow = 2;

int ReadableTextRows(const KVPrintSettings& s) {
    const int position = s.barcodeReadableTextPosition;
    // Position 3 gives two rows; higher bits are ignored.
    return ((position & kReadableAbove) != 0 ? 1 : 0) + ((position & kReadableBelow) != 0 ? 1 : 0);
}

int ReadableTextHeight(const KVPrintSettings& s) {
    return s.barcodeReadableTextFont == 0 ? 24 : 18;
}

}  // namespace

int64_t PlaceX(const KVPrintSettings& s, int x, int64_t width) {
    const int64_t size = std::min<int64_t>(width, s.pageAreaWidth);
    const int d = s.pageDrawDirection;
    return Place(x, size, Rotated(d) ? s.pageAreaHeight : s.pageAreaWidth,
                 Upright(d) || Rotated(d));
}

int64_t PlaceY(const KVPrintSettings& s, int y, int64_t height) {
    const int64_t size = std::min<int64_t>(height, s.pageAreaHeight);
    const int d = s.pageDrawDirection;
    return Place(y, size, Rotated(d) ? s.pageAreaWidth : s.pageAreaHeight,
                 Upright(d) || Rotated(d));
}

KVObjectSize TextSize(const KVPrintSettings& s, const char16_t* text) {
    int64_t width = 0;
    // Null text gives width 0 but still the height of one line.
    for (const char16_t* c = text; c != nullptr && *c >= 32; ++c) {
        // A remembered multiple of 0 means normal size, so a 12-dot cell at multiple 1 takes 24.
        width +=
            int64_t{*c < 256 ? s.asciiCharWidth : s.kanjiCharWidth} * (s.textWidthMultiple + 1);
    }
    const int64_t height =
        int64_t{std::max(s.asciiCharHeight, s.kanjiCharHeight)} * (s.textHeightMultiple + 1);
    return {width, height};
}

KVObjectSize BarcodeSize(const KVPrintSettings& s, int type, const char* data) {
    return {int64_t{s.barcodeUnitWidth} * GetBarcodeModuleCount(data, type),
            int64_t{s.barcodeHeight} + ReadableTextHeight(s) * ReadableTextRows(s)};
}

int64_t TextBottom(const KVPrintSettings& s, int64_t y, const KVObjectSize& size) {
    return y + size.height - s.textDescent;
}

int64_t BarcodeBottom(const KVPrintSettings& s, int64_t y) {
    // The bottom line sits below the bars and any text above them.
    const bool textAbove = (s.barcodeReadableTextPosition & kReadableAbove) != 0;
    // With y 10 and height 80 the last bar row is 89; 24-dot text above moves it to 113.
    return y + s.barcodeHeight - 1 + (textAbove ? ReadableTextHeight(s) : 0);
}

std::optional<int> FitsCommand(int64_t value) {
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::optional<KVPlacedRectangle> PlaceRectangle(const KVPrintSettings& settings, int x, int y,
                                                int width, int height, int inset) {
    const int64_t left = PlaceX(settings, x, width);
    const int64_t top = PlaceY(settings, y, height);
    const auto x0 = FitsCommand(left + inset);
    const auto y0 = FitsCommand(top + inset);
    // Corners are inclusive, hence the -1: left 10, width 100 and inset 2 give 12 and 107.
    const auto x1 = FitsCommand(left + width - 1 - inset);
    const auto y1 = FitsCommand(top + height - 1 - inset);
    if (!x0 || !y0 || !x1 || !y1) return std::nullopt;
    return KVPlacedRectangle{*x0, *y0, *x1, *y1};
}

std::u16string MeasurableText(const char* text) {
    if (text == nullptr) return std::u16string();
    if (const auto wide = LocalToWide(text)) return wide.get();
    std::u16string bytes;
    for (const char* c = text; *c != 0; ++c) {
        // Through unsigned char, byte 0xE9 becomes 233 and is measured as a single-byte cell; sign
        // extension would make it a double-byte one.
        bytes += static_cast<char16_t>(static_cast<unsigned char>(*c));
    }
    return bytes;
}
