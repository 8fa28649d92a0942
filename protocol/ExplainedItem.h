#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// One command sent to a printer or one answer it sent back, with what it means.
struct ExplainedItem {
    enum class Direction { Sent, Received };
    Direction direction;
    uint64_t offset;       // of its first byte, counted in its direction since the last Reset
    uint64_t length;       // its whole length in bytes
    std::string bytes;     // the first bytes in hex, "1B 61 01", shortened when long:
                           // "1D 76 30 00 30 00 20 00 … (1 544 bytes)"
    std::string mnemonic;  // "ESC a", "GS V", "DLE EOT", "text", "status 1", "unknown"
    std::string meaning;   // "alignment: centre", "cut: partial", "\"Hello\"" (text decoded in
                           // the text mode in force), "raster image 384 × 200 dots",
                           // "QR code \"data\"", "on line, drawer closed", "unknown bytes"
};

// Sets the item's place and bytes: `available` of its `length` bytes are at hand (at least the
// first few), shown in hex, shortened when long. The mnemonic and meaning are emptied.
void StartItem(ExplainedItem* item, ExplainedItem::Direction direction, uint64_t offset,
               const uint8_t* bytes, size_t available, uint64_t length);
