/*
 * Turns each block of bytes into one item and passes it to the caller's sink before returning. The
 * two directions keep separate running offsets, which start again at 0 after a reset.
 */
#include "trace/RawExchange.h"

#include <cstdio>

namespace {

constexpr size_t kShownBytes = 16;

std::string Hex(const uint8_t* bytes, size_t length) {
    std::string text;
    char two[4];
    for (size_t i = 0; i < length && i < kShownBytes; ++i) {
        std::snprintf(two, sizeof two, i == 0 ? "%02X" : " %02X", bytes[i]);
        text += two;
    }
    // A 20-byte block shows its first 16 bytes, then its full length; one of exactly 16 gets no
    // suffix.
    if (length > kShownBytes) text += " … (" + std::to_string(length) + " bytes)";
    return text;
}

// The item takes the offset before it advances: blocks of 5 and 3 bytes get 0 and 5.
RawItem Item(RawItem::Direction direction, uint64_t* offset, const uint8_t* bytes, size_t length) {
    RawItem item{direction, *offset, length, Hex(bytes, length), "bytes", ""};
    *offset += length;
    return item;
}

}  // namespace

void RawExchange::Sent(const uint8_t* bytes, size_t length, const Sink& sink) {
    sink(Item(RawItem::Direction::Sent, &sent_, bytes, length));
}

void RawExchange::Received(const uint8_t* bytes, size_t length, const Sink& sink) {
    sink(Item(RawItem::Direction::Received, &received_, bytes, length));
}

void RawExchange::Reset() {
    sent_ = 0;
    received_ = 0;
}
