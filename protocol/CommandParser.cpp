#include "CommandParser.h"

#include <algorithm>

void CommandParser::Feed(const uint8_t* bytes, size_t length) {
    if (skipping_ > 0) {
        const size_t skipped = size_t(std::min<uint64_t>(skipping_, length));
        skipping_ -= skipped;
        offset_ += skipped;
        bytes += skipped;
        length -= skipped;
    }
    if (length == 0) return;
    if (pending_.empty()) {
        const size_t used = ParseAvailable(bytes, length);
        Hold(bytes + used, length - used);
        return;
    }
    // A held command whose length is known only gathers bytes until it is whole, so a large one
    // arriving in small pieces costs time in proportion to its bytes.
    if (pending_.size() + length < pendingLength_) {
        pending_.insert(pending_.end(), bytes, bytes + length);
        return;
    }
    pending_.insert(pending_.end(), bytes, bytes + length);
    std::vector<uint8_t> held;
    held.swap(pending_);
    const size_t used = ParseAvailable(held.data(), held.size());
    Hold(held.data() + used, held.size() - used);
}

void CommandParser::Hold(const uint8_t* bytes, size_t length) {
    pending_.assign(bytes, bytes + length);
    pendingLength_ = length > 0 ? MeasureCommand(bytes, length).length : 0;
}

size_t CommandParser::ParseAvailable(const uint8_t* bytes, size_t length) {
    size_t at = 0;
    while (at < length && skipping_ == 0) {
        const size_t available = length - at;
        const CommandMeasure measure = MeasureCommand(bytes + at, available);
        if (measure.length == 0 || measure.length > available) {
            if (measure.length <= kMaxCommandBytes) break;  // wait for the rest
            // Too large to hold: report what is here and skip the rest as it arrives.
            handler_(Command{CommandId::Oversize, nullptr, offset_, bytes + at, available});
            skipping_ = measure.length - available;
            offset_ += available;
            return length;
        }
        handler_(
            Command{measure.spec->id, measure.spec, offset_, bytes + at, size_t(measure.length)});
        at += size_t(measure.length);
        offset_ += measure.length;
    }
    return at;
}

void CommandParser::Finish() {
    if (!pending_.empty()) {
        handler_(Command{CommandId::CutShort, nullptr, offset_, pending_.data(), pending_.size()});
        offset_ += pending_.size();
        pending_.clear();
    }
    pendingLength_ = 0;
    skipping_ = 0;
}

void CommandParser::StartStream() {
    Finish();
    offset_ = 0;
}
