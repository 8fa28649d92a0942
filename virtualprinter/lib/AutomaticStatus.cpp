#include "AutomaticStatus.h"

#include "AnswerBits.h"
#include "CommandBytes.h"

namespace {

namespace Automatic = AutomaticStatusAnswer;

// The bits of a block each group of GS a n stands for: the drawer; off line, cover open and
// paper fed by the button; the errors; the paper roll.
constexpr AutomaticStatus::Block kGroupBits[] = {
    {Automatic::kDrawerClosed, 0x00, 0x00, 0x00},
    {Automatic::kOffline | Automatic::kCoverOpen | Automatic::kFedByButton, 0x00, 0x00, 0x00},
    {0x00, StatusAnswer::kErrors, 0x00, 0x00},
    {0x00, 0x00, PaperSensorAnswer::kPaperNearEnd | PaperSensorAnswer::kPaperEnd, 0x00},
};

}  // namespace

void AutomaticStatus::Select(uint8_t groups) {
    groups_ = groups & QueryCommand::kAutomaticStatusAll;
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
