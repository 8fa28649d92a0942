// Arbitrary bytes explained as sent and as received, cut into pieces of a size the input
// chooses: explaining must never crash, hang or hold more than a command's explanation needs.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "ExchangeExplainer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t piece = size_t(data[0] & 0x7F) + 1;
    const bool received = data[0] & 0x80;
    ExchangeExplainer explainer;
    size_t items = 0;
    const ExchangeExplainer::Sink count = [&items](const ExplainedItem&) { ++items; };
    for (size_t at = 1; at < size; at += piece) {
        const size_t length = std::min(piece, size - at);
        explainer.Sent(data + at, length, count);
        if (received) explainer.Received(data + at, length, count);
    }
    // Every item takes at least one byte of its direction.
    if (items > 2 * size) __builtin_trap();
    return 0;
}
