#include "AutomaticStatus.h"

namespace {

// The bits of a block each group of GS a n stands for.
constexpr AutomaticStatus::Block kGroupBits[] = {
    {0x04, 0x00, 0x00, 0x00},  // drawer
    {0x68, 0x00, 0x00, 0x00},  // off line, cover open, paper fed by the button
    {0x00, 0x6C, 0x00, 0x00},  // errors
    {0x00, 0x00, 0x0F, 0x00},  // paper roll
};

}  // namespace

void AutomaticStatus::Select(uint8_t groups) {
    groups_ = groups & 0x0F;
    sent_.reset();
}

AutomaticStatus::Block AutomaticStatus::Chosen(const Block& block) const {
    Block chosen{};
    for (size_t group = 0; group < 4; ++group) {
        if ((groups_ >> group & 1) == 0) continue;
        for (size_t byte = 0; byte < chosen.size(); ++byte) {
            chosen[byte] |= block[byte] & kGroupBits[group][byte];
        }
    }
    return chosen;
}

bool AutomaticStatus::Due(const Block& current) {
    if (!On() || (sent_ && Chosen(*sent_) == Chosen(current))) return false;
    sent_ = current;
    return true;
}
