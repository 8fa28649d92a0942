#include "Binarization.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

using Matrix = std::array<std::array<unsigned char, 16>, 16>;

// M(2n) = [[4M, 4M+2], [4M+3, 4M+1]] from M(1) = [0], then row 15 column 0 lowered to 254.
Matrix BuildBayerMatrix() {
    int m[16][16] = {{0}};
    for (int size = 1; size < 16; size *= 2) {
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const int v = 4 * m[y][x];
                m[y][x] = v;
                m[y][x + size] = v + 2;
                m[y + size][x] = v + 3;
                m[y + size][x + size] = v + 1;
            }
        }
    }
    Matrix matrix{};
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) matrix[y][x] = static_cast<unsigned char>(m[y][x]);
    }
    matrix[15][0] = 254;
    return matrix;
}

const Matrix& BayerMatrix() {
    static const Matrix matrix = BuildBayerMatrix();
    return matrix;
}

inline void SetDot(unsigned char* row, int x) {
    row[x >> 3] |= static_cast<unsigned char>(0x80 >> (x & 7));
}

}  // namespace

unsigned char DitherThreshold(int x, int y) {
    return BayerMatrix()[y & 15][x & 15];
}

unsigned char Luma(unsigned char r, unsigned char g, unsigned char b) {
    return static_cast<unsigned char>(0.299 * r + 0.587 * g + 0.114 * b);
}

void DitherRows(const unsigned char* grey, size_t stride, int width, int height,
                unsigned char* bits, size_t bytesPerRow) {
    const Matrix& matrix = BayerMatrix();
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = grey + y * stride;
        unsigned char* out = bits + y * bytesPerRow;
        const auto& thresholds = matrix[y & 15];
        // Eight dots at a time make one output byte.
        int x = 0;
        for (; x + 8 <= width; x += 8) {
            unsigned int byte = 0;
            for (int i = 0; i < 8; ++i) byte = byte << 1 | (in[x + i] <= thresholds[(x + i) & 15]);
            out[x >> 3] = static_cast<unsigned char>(byte);
        }
        for (; x < width; ++x) {
            if (in[x] <= thresholds[x & 15]) SetDot(out, x);
        }
    }
}

void ThresholdRows(const unsigned char* grey, size_t stride, int width, int height,
                   unsigned char* bits, size_t bytesPerRow) {
    unsigned long long sum = 0;
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = grey + y * stride;
        for (int x = 0; x < width; ++x) sum += in[x];
    }
    const double mean = static_cast<double>(sum) / width / height;
    for (int y = 0; y < height; ++y) {
        const unsigned char* in = grey + y * stride;
        unsigned char* out = bits + y * bytesPerRow;
        for (int x = 0; x < width; ++x) {
            if (in[x] < mean) SetDot(out, x);
        }
    }
}

void DiffuseErrorRows(const unsigned char* grey, size_t stride, int width, int height,
                      unsigned char* bits, size_t bytesPerRow) {
    // Two rows of working values, the current one and the one below that collects errors, each
    // with a spare cell on both sides: shares pushed past the edges land there and are never
    // read, which spares the inner loop its edge tests.
    const size_t cells = static_cast<size_t>(width) + 2;
    std::vector<int> currentRow(cells), belowRow(cells);
    int* current = currentRow.data() + 1;
    int* below = belowRow.data() + 1;
    std::copy_n(grey, width, current);
    const auto add = [](int& value, int share) { value = std::clamp(value + share, 0, 255); };
    for (int y = 0; y < height; ++y) {
        const bool lastRow = y + 1 == height;
        if (!lastRow) std::copy_n(grey + (y + 1) * stride, width, below);
        unsigned char* out = bits + y * bytesPerRow;
        unsigned int byte = 0;
        for (int x = 0; x < width; ++x) {
            const int c = current[x];
            const bool black = c < 128;
            byte = byte << 1 | black;
            if ((x & 7) == 7) out[x >> 3] = static_cast<unsigned char>(byte);
            const int e = black ? c : c - 255;
            add(current[x + 1], e * 7 / 16);
            if (lastRow) continue;
            add(below[x - 1], e * 3 / 16);
            add(below[x], e * 5 / 16);
            add(below[x + 1], e / 16);
        }
        if (width & 7) out[width >> 3] = static_cast<unsigned char>(byte << (8 - (width & 7)));
        std::swap(current, below);
    }
}
