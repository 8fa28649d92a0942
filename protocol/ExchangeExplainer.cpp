/*
 * Cuts the sent byte stream into whole commands and passes each to the sink as an item; received
 * bytes go straight to answers_. Sent first finishes a command held from an earlier call, then
 * reports those that lie whole in the new bytes and holds an incomplete tail. While held_ is not
 * empty, a heldLength_ of 0 means the length is still being worked out, and a larger one is
 * counted towards by heldSeen_. Report moves the text mode and answers_ on, so commands must reach
 * it in the order sent.
 */
#include "ExchangeExplainer.h"

#include <algorithm>

void ExchangeExplainer::Reset() {
    text_.PowerOn();
    answers_.Reset();
    held_.clear();
    heldLength_ = heldSeen_ = 0;
    offset_ = 0;
}

void ExchangeExplainer::Received(const uint8_t* bytes, size_t length, const Sink& sink) {
    answers_.Received(bytes, length, sink);
}

void ExchangeExplainer::Sent(const uint8_t* bytes, size_t length, const Sink& sink) {
    size_t at = 0;
    // Either uses up all the input or leaves held_ empty, so the GrowHeld step below cannot see
    // the same command again.
    if (heldLength_ > 0) at += ContinueHeld(bytes, length, sink);
    if (at < length && !held_.empty()) at += GrowHeld(bytes + at, length - at, sink);
    while (at < length) {
        const size_t available = length - at;
        const CommandMeasure measure = MeasureCommand(bytes + at, available);
        if (measure.length == 0 || measure.length > available) {
            Hold(bytes + at, available, measure.length);
            return;
        }
        Report(*measure.spec, {bytes + at, size_t(measure.length), measure.length, &text_}, sink);
        at += size_t(measure.length);
    }
}

void ExchangeExplainer::Hold(const uint8_t* bytes, size_t available, uint64_t length) {
    heldLength_ = length;
    heldSeen_ = available;
    // While its length is unknown every byte may be needed to measure it.
    const size_t kept = length == 0 ? available : std::min(available, kHeldBytes);
    held_.assign(bytes, bytes + kept);
}

size_t ExchangeExplainer::ContinueHeld(const uint8_t* bytes, size_t length, const Sink& sink) {
    const size_t taken = size_t(std::min<uint64_t>(heldLength_ - heldSeen_, length));
    // The inner min keeps the subtraction from wrapping. With 8000 bytes held and 500 taken, 192
    // are kept but all 500 are counted.
    const size_t kept = std::min(taken, kHeldBytes - std::min(kHeldBytes, held_.size()));
    held_.insert(held_.end(), bytes, bytes + kept);
    heldSeen_ += taken;
    if (heldSeen_ < heldLength_) return taken;
    const CommandMeasure measure = MeasureCommand(held_.data(), held_.size());
    Report(*measure.spec, {held_.data(), held_.size(), heldLength_, &text_}, sink);
    held_.clear();
    heldLength_ = heldSeen_ = 0;
    return taken;
}

size_t ExchangeExplainer::GrowHeld(const uint8_t* bytes, size_t length, const Sink& sink) {
    const size_t before = held_.size();
    held_.insert(held_.end(), bytes, bytes + length);
    const CommandMeasure measure = MeasureCommand(held_.data(), held_.size());
    if (measure.length == 0) return length;
    if (measure.length > held_.size()) {
        std::vector<uint8_t> start;
        // Hold assigns to held_, so its source must lie in another vector.
        start.swap(held_);
        Hold(start.data(), start.size(), measure.length);
        return length;
    }
    Report(*measure.spec, {held_.data(), size_t(measure.length), measure.length, &text_}, sink);
    held_.clear();
    // Earlier calls already took the first `before` bytes: with 3 held, an 8-byte command takes 5
    // from this input.
    return size_t(measure.length) - before;
}

void ExchangeExplainer::Report(const CommandSpec& spec, const CommandView& command,
                               const Sink& sink) {
    StartItem(&item_, ExplainedItem::Direction::Sent, offset_, command.bytes, command.available,
              command.length);
    offset_ += command.length;
    item_.mnemonic = spec.id == CommandId::Text      ? "text"
                     : spec.id == CommandId::Unknown ? "unknown"
                                                     : spec.mnemonic;
    // Must come before Follow: a command is described in the mode in force when it arrived, not
    // the one it sets.
    DescribeCommand(spec, command, &item_.meaning);
    sink(item_);
    text_.Follow(spec.id, command.bytes, command.available);
    answers_.Sent(spec.id, command.bytes, command.available);
}
