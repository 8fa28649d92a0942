#pragma once

#include <cstddef>
#include <functional>

// Turns grey rows (0 black ... 255 white, `stride` bytes apart) into bitmap rows of
// `bytesPerRow` bytes (most significant bit leftmost, 1 = print). The bitmap starts zeroed.

// Ordered dither with the 16 x 16 Bayer matrix (its last entry 255 lowered to 254 so that pure
// white never prints): black where grey <= the matrix entry.
void DitherRows(const unsigned char* grey, size_t stride, int width, int height,
                unsigned char* bits, size_t bytesPerRow);
// Black where grey is below the mean of the whole image.
void ThresholdRows(const unsigned char* grey, size_t stride, int width, int height,
                   unsigned char* bits, size_t bytesPerRow);
// Black where grey is below `level` (0 ... 256): a fixed threshold, for pictures whose ink
// stands apart from the paper already (drawn text).
void LevelRows(const unsigned char* grey, size_t stride, int width, int height, int level,
               unsigned char* bits, size_t bytesPerRow);
// Floyd-Steinberg: black below 128; the error spreads 7/16 right, 3/16 lower left, 5/16 below,
// 1/16 lower right, each share truncated toward zero and each updated value kept in 0...255.
void DiffuseErrorRows(const unsigned char* grey, size_t stride, int width, int height,
                      unsigned char* bits, size_t bytesPerRow);

// Where a method takes its grey rows from when they are made as they are needed (colour
// pictures): row y, asked for in increasing order; a row stays valid while it is among the last
// 16 asked for.
using GreyRowSource = std::function<const unsigned char*(int y)>;
void DitherRows(const GreyRowSource& rows, int width, int height, unsigned char* bits,
                size_t bytesPerRow);
void DiffuseErrorRows(const GreyRowSource& rows, int width, int height, unsigned char* bits,
                      size_t bytesPerRow);

// The dither matrix entry for (x, y), for tests and documentation.
unsigned char DitherThreshold(int x, int y);

// Grey of an RGB pixel: 0.299 R + 0.587 G + 0.114 B evaluated in double precision, truncated;
// computed in integers with the same result for every colour.
unsigned char Luma(unsigned char r, unsigned char g, unsigned char b);
// Luma of `width` pixels of `bytesPerPixel` bytes each, R G B at offsets r, g, b, into `grey`.
void LumaRow(const unsigned char* pixels, int bytesPerPixel, int r, int g, int b, int width,
             unsigned char* grey);
