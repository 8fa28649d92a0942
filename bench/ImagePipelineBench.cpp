// The image pipeline end to end through the flat interface into a memory port: a 576 x 4096
// picture (a full receipt width, about 50 cm long) as grey and as RGBA, each binarization
// method into each raster form. items_per_second is pixels per second; "bytes" is the size of
// the command that went out.
#include <benchmark/benchmark.h>

#include <vector>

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

// Arguments: pixel type (3 grey, 7 RGBA), method, compression.
void BM_PrintRasterImage(benchmark::State& state) {
    const int pixelType = static_cast<int>(state.range(0));
    const int method = static_cast<int>(state.range(1));
    const int compression = static_cast<int>(state.range(2));
    const std::vector<unsigned char>& pixels = pixelType == 3 ? Grey() : Rgba();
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
    ->ArgNames({"type", "method", "form"})
    ->ArgsProduct({{3, 7}, {0, 1, 2}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond);
