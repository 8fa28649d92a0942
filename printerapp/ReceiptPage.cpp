/*
 * Builds a page as one grey buffer and then shortens it. AddLine appends one row per raster line,
 * reading each dot through GreyAt, and TrimBlankEnds cuts that buffer at both ends once the lines
 * are in. Between calls grey_ holds exactly rows_ * headDots_ bytes, and AddLine counts on that to
 * find its new row.
 */
#include "ReceiptPage.h"

#include <algorithm>

namespace {

// Lighter than this prints no dot whichever binarization the job asks for, so such rows count
// as blank paper (compressed pictures leave a few such values on white).
constexpr uint8_t kLightestInk = 240;

}  // namespace

ReceiptPage::ReceiptPage(int headDots, LineFormat format) : headDots_(headDots), format_(format) {}

uint8_t ReceiptPage::GreyAt(const unsigned char* line, int x) const {
    switch (format_.bitsPerPixel) {
        case 1: {
            // The leftmost dot is the highest bit: x = 10 reads byte 1, shifted right by 5.
            const bool set = (line[x / 8] >> (7 - x % 8)) & 1;
            return set == format_.highIsInk ? 0 : 255;
        }
        case 8:
            return format_.highIsInk ? 255 - line[x] : line[x];
        case 24: {
            const unsigned char* rgb = line + 3 * x;
            // The weights add up to 1000, so white (255, 255, 255) stays exactly 255.
            return static_cast<uint8_t>((rgb[0] * 299 + rgb[1] * 587 + rgb[2] * 114) / 1000);
        }
        default:
            return 255;
    }
}

void ReceiptPage::AddLine(const unsigned char* line) {
    // At most one offset is above zero: on a 576-dot head a 640-dot line skips its first 32 dots,
    // while a 384-dot line starts at dot 96.
    const int sourceOffset = std::max(0, (format_.width - headDots_) / 2);
    const int targetOffset = std::max(0, (headDots_ - format_.width) / 2);
    const int count = std::min(format_.width, headDots_);
    grey_.resize(grey_.size() + headDots_, 255);
    uint8_t* row = grey_.data() + static_cast<size_t>(rows_) * headDots_;
    for (int x = 0; x < count; ++x) row[targetOffset + x] = GreyAt(line, sourceOffset + x);
    ++rows_;
}

bool ReceiptPage::RowHasInk(int row) const {
    const auto start = grey_.begin() + static_cast<std::ptrdiff_t>(row) * headDots_;
    return std::any_of(start, start + headDots_, [](uint8_t v) { return v < kLightestInk; });
}

void ReceiptPage::TrimBlankEnds() {
    while (rows_ > 0 && !RowHasInk(rows_ - 1)) --rows_;
    int first = 0;
    while (first < rows_ && !RowHasInk(first)) ++first;
    // The tail goes first, while rows_ still counts from the buffer's start; a page without ink
    // ends with no rows and an empty buffer.
    grey_.resize(static_cast<size_t>(rows_) * headDots_);
    grey_.erase(grey_.begin(), grey_.begin() + static_cast<std::ptrdiff_t>(first) * headDots_);
    rows_ -= first;
}
