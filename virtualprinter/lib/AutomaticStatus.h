#pragma once

#include <array>
#include <cstdint>
#include <optional>

// Automatic status back as the host chose it with GS a n: which groups of conditions it wants to
// hear of, and the block it was sent last, so that a new block goes out only when something it
// chose changed. A host that did not ask hears nothing unasked.
class AutomaticStatus {
  public:
    // Byte 1: bit 2 drawer, 3 off line, 4 always set, 5 cover open, 6 paper fed by the button.
    // Byte 2: bit 2 mechanical, 3 cutter, 5 unrecoverable, 6 auto-recoverable error.
    // Byte 3: bits 0-1 paper near its end, 2-3 paper out. Byte 4 is reserved.
    using Block = std::array<uint8_t, 4>;

    // GS a n: bit 0 the drawer, 1 on/off line (cover and feed button too), 2 errors, 3 the paper
    // roll; none of them turns it off. The next block is due at once, as printers send one when
    // asked.
    void Select(uint8_t groups);
    bool On() const { return groups_ != 0; }
    // Whether `current` is to be sent now: the first block since it was turned on, or one in
    // which a chosen condition differs from the last block sent. A block due counts as sent.
    bool Due(const Block& current);

  private:
    Block Chosen(const Block& block) const;

    uint8_t groups_ = 0;
    std::optional<Block> sent_;
};
