#include "KVMonoBitmap.h"

#include <cstring>

#include "Binarization.h"

namespace {

// Bytes one pixel of a colour type takes, and where its R, G and B stand.
struct ColourLayout {
    int bytes, r, g, b;
};

// The four numbers are the pixel's size and the offsets of R, G and B within it, so B G R A gives
// {4, 2, 1, 0}. An unknown type leaves the layout untouched.
bool ColourLayoutOf(int pixelType, ColourLayout* layout) {
    switch (pixelType) {
        case 4:
            *layout = {3, 0, 1, 2};
            return true;  // R G B
        case 5:
            *layout = {3, 2, 1, 0};
            return true;  // B G R
        case 6:
            *layout = {4, 1, 2, 3};
            return true;  // A R G B
        case 7:
            *layout = {4, 0, 1, 2};
            return true;  // R G B A
        case 8:
            *layout = {4, 3, 2, 1};
            return true;  // A B G R
        case 9:
            *layout = {4, 2, 1, 0};
            return true;  // B G R A
        default:
            return false;
    }
}

// Swaps the two halves, then pairs of bits, then neighbouring bits: 0x01 becomes 0x10, 0x40 and
// finally 0x80.
unsigned char ReverseBits(unsigned char byte) {
    byte = static_cast<unsigned char>((byte & 0xF0) >> 4 | (byte & 0x0F) << 4);
    byte = static_cast<unsigned char>((byte & 0xCC) >> 2 | (byte & 0x33) << 2);
    return static_cast<unsigned char>((byte & 0xAA) >> 1 | (byte & 0x55) << 1);
}

// The least row length the pixel type needs for the width; 0 for an unknown type.
long long MinimumLine(int pixelType, int width) {
    ColourLayout layout{};
    // Rounds up to whole bytes: 10 dots need (10 + 7) / 8 = 2. The long long constant keeps the
    // sum from overflowing for a width near the int limit.
    if (pixelType == 1 || pixelType == 2) return (width + 7LL) / 8;
    if (pixelType == 3) return width;
    return ColourLayoutOf(pixelType, &layout) ? static_cast<long long>(layout.bytes) * width : 0;
}

}  // namespace

bool KVMonoBitmap::FromImage(const KVImageInput& image, int method, KVMonoBitmap* bitmap) {
    const long long minimumLine = MinimumLine(image.pixelType, image.width);
    // Everything after this check relies on it: positive sizes, a known pixel type, and rows long
    // enough to read the full width. The data must span bytesPerLine * height bytes for 1-bit
    // input, since whole rows are copied.
    if (image.data == nullptr || image.width <= 0 || image.height <= 0 || minimumLine == 0 ||
        image.bytesPerLine < minimumLine) {
        return false;
    }
    const size_t stride = static_cast<size_t>(image.bytesPerLine);
    if (image.pixelType == 1 || image.pixelType == 2) {
        bitmap->Resize(image.width, image.height, stride);
        bitmap->CopyOneBitRows(image, image.pixelType == 2);
        return true;
    }
    bitmap->Resize(image.width, image.height, (static_cast<size_t>(image.width) + 7) / 8);
    if (image.pixelType == 3) return bitmap->Binarize(image.data, stride, method);

    ColourLayout layout{};
    // The result needs no check, since a minimum line other than 0 has already shown the type to
    // be known.
    ColourLayoutOf(image.pixelType, &layout);
    const size_t width = static_cast<size_t>(image.width);
    const auto toGrey = [&](int y, unsigned char* grey) {
        LumaRow(image.data + y * stride, layout.bytes, layout.r, layout.g, layout.b, image.width,
                grey);
    };
    if (method == kThresholding) {
        // The mean needs every grey value before the first dot: one grey picture.
        std::vector<unsigned char> grey(width * static_cast<size_t>(image.height));
        for (int y = 0; y < image.height; ++y) toGrey(y, grey.data() + y * width);
        return bitmap->Binarize(grey.data(), width, method);
    }
    // The other methods look a few rows ahead at most: rows are made grey as they are asked
    // for, into a ring of 16 that stays in the cache.
    constexpr int kRingRows = 16;
    std::vector<unsigned char> ring(width * kRingRows);
    int made = -1;
    // Rows are made in ascending order, so asking for a row also makes the ones skipped before it.
    // Making row 16 overwrites row 0 in the ring, so a row can be asked for again only while it is
    // among the last 16 made.
    const GreyRowSource rows = [&](int y) {
        while (made < y) {
            ++made;
            toGrey(made, ring.data() + (made % kRingRows) * width);
        }
        return ring.data() + (y % kRingRows) * width;
    };
    // An unknown method is refused only here or in Binarize, after the resize, so the bitmap is
    // meaningful only when true is returned.
    return bitmap->BinarizeRows(rows, method);
}

bool KVMonoBitmap::FromGreyAtLevel(const unsigned char* grey, size_t stride, int width, int height,
                                   int level, KVMonoBitmap* bitmap) {
    if (grey == nullptr || width <= 0 || height <= 0 || stride < static_cast<size_t>(width)) {
        return false;
    }
    bitmap->Resize(width, height, (static_cast<size_t>(width) + 7) / 8);
    LevelRows(grey, stride, width, height, level, bitmap->bits_.data(), bitmap->bytesPerRow_);
    return true;
}

void KVMonoBitmap::Resize(int width, int height, size_t bytesPerRow) {
    width_ = width;
    height_ = height;
    bytesPerRow_ = bytesPerRow;
    // All dots start blank, whatever the bitmap held before.
    bits_.assign(bytesPerRow * static_cast<size_t>(height), 0);
}

void KVMonoBitmap::CopyOneBitRows(const KVImageInput& image, bool reverseBits) {
    // One copy covers all rows because the bitmap was given the caller's own row length.
    std::memcpy(bits_.data(), image.data, bits_.size());
    if (reverseBits) {
        for (unsigned char& byte : bits_) byte = ReverseBits(byte);
    }
    // Must follow the reversal: only then do the unused bits of the last byte stand at its low
    // end.
    ClearPadding();
}

bool KVMonoBitmap::Binarize(const unsigned char* grey, size_t stride, int method) {
    switch (method) {
        case kDithering:
            DitherRows(grey, stride, width_, height_, bits_.data(), bytesPerRow_);
            break;
        case kThresholding:
            ThresholdRows(grey, stride, width_, height_, bits_.data(), bytesPerRow_);
            break;
        case kErrorDiffusion:
            DiffuseErrorRows(grey, stride, width_, height_, bits_.data(), bytesPerRow_);
            break;
        default:
            return false;
    }
    return true;
}

bool KVMonoBitmap::BinarizeRows(const GreyRowSource& rows, int method) {
    switch (method) {
        case kDithering:
            DitherRows(rows, width_, height_, bits_.data(), bytesPerRow_);
            return true;
        case kErrorDiffusion:
            DiffuseErrorRows(rows, width_, height_, bits_.data(), bytesPerRow_);
            return true;
        default:
            return false;
    }
}

void KVMonoBitmap::ClearPadding() {
    const size_t fullBytes = static_cast<size_t>(width_) / 8;
    const int partialBits = width_ % 8;
    for (int y = 0; y < height_; ++y) {
        unsigned char* row = bits_.data() + y * bytesPerRow_;
        size_t clearFrom = fullBytes;
        // With a width of 16 there is no partial byte, and row[2] could already belong to the next
        // row or lie past the end.
        if (partialBits != 0) {
            // Keeps the leftmost partialBits bits: for a width of 10, 0xFF00 >> 2 is 0x3FC0, whose
            // low byte 0xC0 keeps two dots.
            row[fullBytes] &= static_cast<unsigned char>(0xFF00 >> partialBits);
            ++clearFrom;
        }
        if (clearFrom < bytesPerRow_) std::memset(row + clearFrom, 0, bytesPerRow_ - clearFrom);
    }
}
