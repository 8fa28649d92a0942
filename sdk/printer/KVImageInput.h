#pragma once

// A caller's picture as the image functions receive it. `bytesPerLine` is the distance from one
// row to the next. Pixel types: 1 one bit per pixel, most significant bit leftmost, 1 = black;
// 2 the same with the least significant bit leftmost; 3 one grey byte (0 black, 255 white);
// 4 R G B; 5 B G R; 6 A R G B; 7 R G B A; 8 A B G R; 9 B G R A (alpha ignored).
struct KVImageInput {
    const unsigned char* data;
    int width;
    int height;
    int bytesPerLine;
    int pixelType;
};

// Binarization methods: ordered dither, global-mean threshold, Floyd-Steinberg error diffusion.
enum KVBinarization { kDithering = 0, kThresholding = 1, kErrorDiffusion = 2 };
