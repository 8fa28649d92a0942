#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// A photograph's noise, the same for every benchmark and for the peer comparison: every channel
// of every RGBA pixel off a left-to-right gradient by up to 40 levels, alpha opaque, so that a
// branch on a pixel's value cannot be predicted.
inline std::vector<unsigned char> PhotoRgba(int width, int height) {
    std::vector<unsigned char> rgba(static_cast<size_t>(width) * height * 4);
    uint32_t seed = 1;
    for (size_t i = 0; i < rgba.size(); ++i) {
        seed = seed * 1664525u + 1013904223u;
        const int base = static_cast<int>(i / 4 % width * 255 / width);
        const int noisy = base + static_cast<int>(seed >> 24) % 81 - 40;
        rgba[i] = i % 4 == 3 ? 255 : static_cast<unsigned char>(std::clamp(noisy, 0, 255));
    }
    return rgba;
}
