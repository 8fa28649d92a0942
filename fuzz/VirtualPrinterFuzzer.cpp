// Arbitrary bytes into the virtual printer, cut into pieces of a size the input chooses: it
// must never crash, hang or grow without bound, however the commands are cut.
#include <cstddef>
#include <cstdint>

#include "DiscardedJobs.h"
#include "VirtualPrinter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static GlyphFont font;
    if (size < 1) return 0;
    const size_t piece = size_t(data[0] & 0x7F) + 1;
    const int width = data[0] & 0x80 ? 384 : 576;
    DiscardedJobs jobs;
    PrinterConditions conditions;
    VirtualPrinter printer(
        width, &jobs, &conditions, [](const uint8_t*, size_t) {}, &font);
    for (size_t at = 1; at < size; at += piece) {
        printer.Feed(data + at, std::min(piece, size - at));
    }
    printer.EndOfStream();
    return 0;
}
