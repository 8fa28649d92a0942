// The image pipeline end to end through the flat interface into a memory port: a 576 x 4096
// picture (a full receipt width, about 50 cm long) as grey and as RGBA, smooth and photo-like,
// each binarization method into each raster form; and beside it, plain C loops that do only
// each method's arithmetic on the same picture, the yardstick for the pipeline's speed.
// items_per_second is pixels per second; "bytes" is the size of the command that went out.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "BenchPictures.h"
#include "Binarization.h"
#include "kvsdk.h"

namespace {

constexpr int kWidth = 576;
constexpr int kHeight = 4096;

// A photograph-like picture: smooth gradients with some texture, so the compressed forms have
// real work to do.
const std::vector<unsigned char>& Grey() {
    static const std::vector<unsigned char> pixels = [] {
        std::vector<unsigned char> grey(kWidth * kHeight);
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                grey[y * kWidth + x] =
                    static_cast<unsigned char>((x * 255 / kWidth + y / 16 + ((x ^ y) & 15)) & 0xFF);
            }
        }
        return grey;
    }();
    return pixels;
}

const std::vector<unsigned char>& Rgba() {
    static const std::vector<unsigned char> pixels = [] {
        std::vector<unsigned char> rgba;
        rgba.reserve(Grey().size() * 4);
        for (unsigned char g : Grey()) {
            rgba.insert(rgba.end(), {g, static_cast<unsigned char>(255 - g), g, 255});
        }
        return rgba;
    }();
    return pixels;
}

const std::vector<unsigned char>& Photo() {
    static const std::vector<unsigned char> pixels = PhotoRgba(kWidth, kHeight);
    return pixels;
}

// The photo as grey bytes (the tool's own input: it converts pictures to grey first).
const std::vector<unsigned char>& PhotoGrey() {
    static const std::vector<unsigned char> pixels = [] {
        const std::vector<unsigned char>& rgba = Photo();
        std::vector<unsigned char> grey(rgba.size() / 4);
        for (size_t i = 0; i < grey.size(); ++i) {
            grey[i] = static_cast<unsigned char>(
                (299 * rgba[4 * i] + 587 * rgba[4 * i + 1] + 114 * rgba[4 * i + 2]) / 1000);
        }
        return grey;
    }();
    return pixels;
}

const std::vector<unsigned char>& Picture(int pixelType, bool photo) {
    if (photo) return pixelType == 3 ? PhotoGrey() : Photo();
    return pixelType == 3 ? Grey() : Rgba();
}

// Arguments: picture (0 smooth, 1 photo), pixel type (3 grey, 7 RGBA), method, compression.
void BM_PrintRasterImage(benchmark::State& state) {
    const bool photo = state.range(0) != 0;
    const int pixelType = static_cast<int>(state.range(1));
    const int method = static_cast<int>(state.range(2));
    const int compression = static_cast<int>(state.range(3));
    const std::vector<unsigned char>& pixels = Picture(pixelType, photo);
    const int bytesPerLine = pixelType == 3 ? kWidth : 4 * kWidth;
    KVPrinterHandle* handle = Port_OpenMemory(8 << 20);
    int bytes = 0;
    for (auto _ : state) {
        Port_ClearMemory(handle);
        if (!Pos_PrintRasterImage(handle, pixels.data(), static_cast<int>(pixels.size()), kWidth,
                                  kHeight, bytesPerLine, 255, pixelType, method, compression)) {
            state.SkipWithError("print failed");
            break;
        }
        bytes = Port_GetMemoryLength(handle);
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
    state.counters["bytes"] = bytes;
    Port_Close(handle);
}

}  // namespace

BENCHMARK(BM_PrintRasterImage)
    ->ArgNames({"photo", "type", "method", "form"})
    ->ArgsProduct({{0, 1}, {3, 7}, {0, 1, 2}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);

namespace {

// The plain loops: the grey value in integers where the picture is RGBA, then the method dot by
// dot, one bit set at a time, into a zeroed bitmap.
unsigned char PlainGrey(const unsigned char* pixels, int pixelType, size_t i) {
    if (pixelType == 3) return pixels[i];
    const unsigned char* p = pixels + 4 * i;
    return static_cast<unsigned char>((299 * p[0] + 587 * p[1] + 114 * p[2]) / 1000);
}

void PlainDither(const unsigned char* pixels, int pixelType, unsigned char* bits) {
    unsigned char matrix[16][16];
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) matrix[y][x] = DitherThreshold(x, y);
    }
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const unsigned char g = PlainGrey(pixels, pixelType, size_t(y) * kWidth + x);
            if (g <= matrix[y & 15][x & 15]) bits[y * (kWidth / 8) + x / 8] |= 0x80 >> (x & 7);
        }
    }
}

void PlainThreshold(const unsigned char* pixels, int pixelType, unsigned char* bits) {
    unsigned long long sum = 0;
    for (size_t i = 0; i < size_t(kWidth) * kHeight; ++i) sum += PlainGrey(pixels, pixelType, i);
    const double mean = double(sum) / kWidth / kHeight;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            if (PlainGrey(pixels, pixelType, size_t(y) * kWidth + x) < mean) {
                bits[y * (kWidth / 8) + x / 8] |= 0x80 >> (x & 7);
            }
        }
    }
}

void PlainErrorDiffusion(const unsigned char* pixels, int pixelType, unsigned char* bits) {
    std::vector<int> grey(size_t(kWidth) * kHeight);
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = PlainGrey(pixels, pixelType, i);
    const auto add = [](int& v, int share) { v = std::clamp(v + share, 0, 255); };
    for (int y = 0; y < kHeight; ++y) {
        int* row = &grey[size_t(y) * kWidth];
        for (int x = 0; x < kWidth; ++x) {
            const int c = row[x];
            const int e = c < 128 ? c : c - 255;
            if (c < 128) bits[y * (kWidth / 8) + x / 8] |= 0x80 >> (x & 7);
            if (x + 1 < kWidth) add(row[x + 1], e * 7 / 16);
            if (y + 1 == kHeight) continue;
            if (x > 0) add(row[kWidth + x - 1], e * 3 / 16);
            add(row[kWidth + x], e * 5 / 16);
            if (x + 1 < kWidth) add(row[kWidth + x + 1], e / 16);
        }
    }
}

// Arguments: pixel type (3 grey, 7 RGBA), method; on the photo.
void BM_PlainLoop(benchmark::State& state) {
    const int pixelType = static_cast<int>(state.range(0));
    const int method = static_cast<int>(state.range(1));
    const unsigned char* pixels = Picture(pixelType, true).data();
    std::vector<unsigned char> bits(size_t(kWidth / 8) * kHeight);
    for (auto _ : state) {
        std::fill(bits.begin(), bits.end(), 0);
        if (method == 0) PlainDither(pixels, pixelType, bits.data());
        if (method == 1) PlainThreshold(pixels, pixelType, bits.data());
        if (method == 2) PlainErrorDiffusion(pixels, pixelType, bits.data());
        benchmark::DoNotOptimize(bits.data());
    }
    state.SetItemsProcessed(state.iterations() * kWidth * kHeight);
}

}  // namespace

BENCHMARK(BM_PlainLoop)
    ->ArgNames({"type", "method"})
    ->ArgsProduct({{3, 7}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);
