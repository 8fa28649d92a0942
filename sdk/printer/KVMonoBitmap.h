#pragma once

#include <cstddef>
#include <vector>

#include "Binarization.h"
#include "KVImageInput.h"

// A 1-bit picture ready for the printer: rows of BytesPerRow() bytes, top row first, most
// significant bit leftmost, 1 = print. Bits past the width are always 0, so nothing beyond the
// picture prints. For 1-bit input the row length is the caller's bytes per line (its padding
// bytes print as blank dots); otherwise it is (width + 7) / 8.
class KVMonoBitmap {
  public:
    // Builds the bitmap of `image` with the binarization `method` (used by pixel types 3-9).
    // False for an unknown pixel type or method, no pixels, or rows shorter than the width.
    static bool FromImage(const KVImageInput& image, int method, KVMonoBitmap* bitmap);

    // Builds the bitmap of a grey picture (0 black ... 255 white, `stride` bytes a row) with
    // the fixed threshold `level` (see LevelRows). False for no pixels or a short stride.
    static bool FromGreyAtLevel(const unsigned char* grey, size_t stride, int width, int height,
                                int level, KVMonoBitmap* bitmap);

    int Width() const { return width_; }
    int Height() const { return height_; }
    size_t BytesPerRow() const { return bytesPerRow_; }
    const unsigned char* Row(int y) const { return bits_.data() + y * bytesPerRow_; }
    bool Dot(int x, int y) const { return (Row(y)[x >> 3] & (0x80 >> (x & 7))) != 0; }

  private:
    void Resize(int width, int height, size_t bytesPerRow);
    void CopyOneBitRows(const KVImageInput& image, bool reverseBits);
    bool Binarize(const unsigned char* grey, size_t stride, int method);
    // The methods that read rows in order, from rows made as they are asked for.
    bool BinarizeRows(const GreyRowSource& rows, int method);
    // Clears, in every row, the bits from the width to the end of the row.
    void ClearPadding();

    int width_ = 0;
    int height_ = 0;
    size_t bytesPerRow_ = 0;
    std::vector<unsigned char> bits_;
};
