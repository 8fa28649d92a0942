// Our side of bench/peer/compare.sh: writes the pictures both sides use, and times the image
// pipeline on them (Pos_PrintRasterImage, standard raster form, into a memory port), one line
// per method: "ours <picture> <method> <best milliseconds>".
//   image_peer_side --write DIR               photo.rgba, grey.rgba (RGBA) and grey.raw (grey)
//   image_peer_side --time FILE NAME TYPE N   best of N runs; TYPE 7 for RGBA, 3 for grey
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "BenchPictures.h"
#include "kvsdk.h"

namespace {

// Writing and timing share this size: a grey file has 576 x 4096 = 2359296 bytes and an RGBA file
// four times that. Files written before a change of size must be written again, or the timing
// refuses them.
constexpr int kWidth = 576;
constexpr int kHeight = 4096;

bool Write(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open leaves the stream in a failed state that write keeps, so one test covers both
    // steps.
    return bool(file);
}

int WritePictures(const std::string& folder) {
    const std::vector<unsigned char> photo = PhotoRgba(kWidth, kHeight);
    std::vector<unsigned char> grey(photo.size() / 4), greyRgba(photo.size());
    for (size_t i = 0; i < grey.size(); ++i) {
        // The weights add up to 1000, so the result stays within 0 to 255; the division rounds
        // down. Red 100, green 150 and blue 200 give 140750 / 1000 = 140.
        grey[i] = static_cast<unsigned char>(
            (299 * photo[4 * i] + 587 * photo[4 * i + 1] + 114 * photo[4 * i + 2]) / 1000);
        // With three equal channels the same weights give back exactly this grey, so grey.rgba and
        // grey.raw hold the same picture.
        std::fill_n(&greyRgba[4 * i], 3, grey[i]);
        greyRgba[4 * i + 3] = 255;
    }
    // Stops at the first file that fails; those written before it stay in the folder.
    const bool written = Write(folder + "/photo.rgba", photo) &&
                         Write(folder + "/grey.rgba", greyRgba) &&
                         Write(folder + "/grey.raw", grey);
    if (!written) std::fprintf(stderr, "Cannot write the pictures into %s\n", folder.c_str());
    return written ? 0 : 1;
}

int Time(const std::string& path, const std::string& name, int pixelType, int rounds) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened reads as empty and is then turned away by the size check.
    const std::vector<unsigned char> pixels{std::istreambuf_iterator<char>(file), {}};
    const int bytesPerLine = pixelType == 3 ? kWidth : 4 * kWidth;
    if (pixels.size() != static_cast<size_t>(bytesPerLine) * kHeight) {
        std::fprintf(stderr, "%s is not a %d x %d picture of type %d\n", path.c_str(), kWidth,
                     kHeight, pixelType);
        return 1;
    }
    KVPrinterHandle* handle = Port_OpenMemory(8u << 20);
    // The position in this list is the method number passed to the print call, so the order
    // matters.
    const char* names[] = {"dither", "threshold", "diffusion"};
    for (int method = 0; method < 3; ++method) {
        double best = 1e300;
        for (int round = 0; round < rounds; ++round) {
            // Each round starts with an empty port, so output does not pile up from round to
            // round; clearing comes before the clock starts and is not timed.
            Port_ClearMemory(handle);
            const auto started = std::chrono::steady_clock::now();
            Pos_PrintRasterImage(handle, pixels.data(), static_cast<int>(pixels.size()), kWidth,
                                 kHeight, bytesPerLine, 255, pixelType, method, 0);
            const std::chrono::duration<double, std::milli> took =
                std::chrono::steady_clock::now() - started;
            // The shortest round is the one least disturbed by other work on the machine.
            best = std::min(best, took.count());
        }
        std::printf("ours %s %s %.2f\n", name.c_str(), names[method], best);
    }
    Port_Close(handle);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // argc counts the program's name, so --write takes one argument and --time four. The exit code
    // is 0 on success, 1 for a picture file that fails and 2 for wrong usage.
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--write" && argc == 3) return WritePictures(argv[2]);
    if (mode == "--time" && argc == 6)
        return Time(argv[2], argv[3], std::atoi(argv[4]), std::atoi(argv[5]));
    std::fprintf(stderr, "usage: %s --write DIR | --time FILE NAME TYPE ROUNDS\n", argv[0]);
    return 2;
}
