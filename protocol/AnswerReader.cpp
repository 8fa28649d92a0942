/*
 * Splits a printer's byte stream into explained items by matching it against the requests noted by
 * Sent. Received passes each piece, joined to held bytes, to ReadAvailable, which tries MatchAt at
 * one position after another and reports matches and the unknown runs between them. An incomplete
 * answer stays in held_ until more bytes or Flush arrive. Items go out in stream order, and
 * offset_ advances only as bytes are reported, so held bytes are not counted yet.
 */
#include "AnswerReader.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "AnswerBits.h"
#include "CommandBytes.h"
#include "CommandFields.h"
#include "PrinterAnswers.h"

namespace {

// Must stay distinct from length 0, which means the bytes fit so far but more are needed.
constexpr size_t kNoMatch = std::numeric_limits<size_t>::max();
constexpr size_t kBlockLength = AutomaticStatusAnswer::kLength;
// Identity texts are short; one that runs on without its NUL is no identity text.
constexpr size_t kMaxIdentityText = 80;

// Whether the bytes at hand could still begin an automatic status block.
bool CouldStartAutomaticStatus(const uint8_t* bytes, size_t available) {
    // Bytes not received yet stay zero in the copy, and the block test judges those zeros in their
    // place.
    uint8_t block[kBlockLength] = {AutomaticStatusAnswer::kFirstFixed.bits};
    std::memcpy(block, bytes, std::min(available, kBlockLength));
    return IsAutomaticStatusBlock(block);
}

std::string IdentityMnemonic(int which) {
    // Letters are shown as such and small numbers as digits: 66 gives "identity B", 2 gives
    // "identity 2".
    return "identity " + (which >= 'A' ? std::string(1, char(which)) : std::to_string(which));
}

}  // namespace

void AnswerReader::Wait(Kind kind, int which) {
    if (waiting_.size() == kMaxWaiting) waiting_.pop_front();
    waiting_.push_back({kind, which});
}

void AnswerReader::Sent(CommandId id, const uint8_t* bytes, size_t length) {
    // A command shorter than three bytes gives -1, which fails the range tests below, so no status
    // or identity request is noted for it.
    const int n = length > 2 ? bytes[2] : -1;
    const int digit = CommandFields::DigitOrValue(uint8_t(n));
    switch (id) {
        case CommandId::RealTimeStatus:
            if (n >= 1 && n <= 4) Wait(Kind::Status, n);
            break;
        case CommandId::PaperSensorStatus:
            Wait(Kind::PaperSensor, digit);
            break;
        case CommandId::PrintResultRequest:
            if (QueryCommand::AsksForPrintResult(bytes, length)) Wait(Kind::PrintResult, 0);
            break;
        case CommandId::PrinterId:
            // The digit and the plain value ask for the same thing: '2' (50) and 2 both wait as 2.
            if (n >= '1' && n <= '3') Wait(Kind::IdentityByte, n - '0');
            if (n >= 1 && n <= 3) Wait(Kind::IdentityByte, n);
            if (n >= 'A' && n <= 'E') Wait(Kind::IdentityText, n);
            break;
        case CommandId::IdentityRequest:
            Wait(Kind::Check, 0);
            break;
        case CommandId::AutomaticStatus:
            // Zero turns automatic status off and any other value turns it on; a command without
            // the byte leaves the state alone.
            if (n >= 0) automaticStatus_ = n != 0 ? Automatic::On : Automatic::Off;
            break;
        default:
            break;
    }
}

void AnswerReader::Flush(const Sink& sink) {
    std::vector<uint8_t> held;
    // Emptying held_ first means the next piece is read from its own start. Waiting requests are
    // kept, so a late answer can still be matched.
    held.swap(held_);
    ReportUnknown(held.data(), held.size(), sink);
}

// lastBlock_ and lastWords_ may survive a new connection, because the words depend only on the
// block's bytes. The block sink stays set as well.
void AnswerReader::Reset() {
    waiting_.clear();
    held_.clear();
    automaticStatus_ = Automatic::NotSeen;
    offset_ = 0;
}

// Needs at least one byte, since bytes[0] is read without looking at `available`.
size_t AnswerReader::AnswerLength(const Request& request, const uint8_t* bytes, size_t available) {
    switch (request.kind) {
        case Kind::Status:
            return StatusAnswer::kFixed.In(bytes[0]) ? 1 : kNoMatch;
        case Kind::PaperSensor:
            return PaperSensorAnswer::kFixed.In(bytes[0]) ? 1 : kNoMatch;
        case Kind::IdentityByte:
            return 1;
        case Kind::PrintResult: {
            using namespace PrintResultAnswer;
            if (bytes[0] != kMark) return kNoMatch;
            return available < kLength ? 0 : kLength;
        }
        case Kind::Check: {
            using namespace IdentityCheckAnswer;
            // The second mark is checked only once it has arrived; the first mark alone is held as
            // a possible answer.
            if (bytes[0] != kMarks[0] || (available > 1 && bytes[1] != kMarks[1])) return kNoMatch;
            return available < kLength ? 0 : kLength;
        }
        case Kind::IdentityText: {
            if (bytes[0] != '_') return kNoMatch;
            // The length includes the closing NUL, so "_AB" and its NUL give 4. Without a NUL,
            // fewer than 80 bytes wait for more, while 80 or more are refused, so a stray '_'
            // cannot hold back output endlessly.
            const size_t limit = std::min(available, kMaxIdentityText);
            const void* nul = std::memchr(bytes, 0, limit);
            if (nul != nullptr) return size_t(static_cast<const uint8_t*>(nul) - bytes) + 1;
            return limit == kMaxIdentityText ? kNoMatch : 0;
        }
    }
    return kNoMatch;
}

AnswerReader::Match AnswerReader::MatchAt(const uint8_t* bytes, size_t available,
                                          bool chunkStart) const {
    // A byte with no fixed bits (GS I 1-3) is taken for its answer only when nothing else fits.
    size_t anyByte = kNoMatch;
    // Goes from the oldest request to the newest and takes the first that fits. An incomplete fit
    // (length 0) wins too, ahead of newer requests and automatic blocks.
    for (size_t i = 0; i < waiting_.size(); ++i) {
        if (waiting_[i].kind == Kind::IdentityByte) {
            // The index only grows, so the minimum keeps the oldest such request.
            anyByte = std::min(anyByte, i);
            continue;
        }
        const size_t length = AnswerLength(waiting_[i], bytes, available);
        if (length != kNoMatch) return {length, waiting_[i], i};
    }
    // The fixed bits of an automatic block are common in text ("ping"): one is looked for
    // anywhere once GS a turned them on, and while no GS a was seen only in a piece received
    // that is the block alone, as a printer sends it.
    const bool blockExpected =
        automaticStatus_ == Automatic::On ||
        (automaticStatus_ == Automatic::NotSeen && chunkStart && available == kBlockLength);
    // Even one fitting byte gives length 0 here while blocks are on, so it is held until the block
    // is whole or Flush is called.
    if (blockExpected && CouldStartAutomaticStatus(bytes, available)) {
        const size_t length = available < kBlockLength ? 0 : kBlockLength;
        return {length, {Kind::Status, 0}, kAutomatic};
    }
    if (anyByte != kNoMatch) return {1, waiting_[anyByte], anyByte};
    // A status byte that came alone, whose request went before the explaining began.
    if (chunkStart && available == 1 && StatusAnswer::kFixed.In(bytes[0])) {
        return {1, {Kind::Status, 0}, kUnasked};
    }
    // kNoMatch has the same value as kAutomatic, so `waiting` means something only after `length`
    // was checked.
    return {kNoMatch, {Kind::Status, 0}, kNoMatch};
}

void AnswerReader::Received(const uint8_t* bytes, size_t length, const Sink& sink) {
    if (held_.empty()) {
        // With nothing held, the piece is read in place and only its unread tail is copied.
        const size_t used = ReadAvailable(bytes, length, sink);
        held_.assign(bytes + used, bytes + length);
        return;
    }
    // Held bytes are judged again from their first one together with the new bytes, so what looked
    // like the start of an answer may now turn out unknown.
    held_.insert(held_.end(), bytes, bytes + length);
    std::vector<uint8_t> held;
    held.swap(held_);
    const size_t used = ReadAvailable(held.data(), held.size(), sink);
    held_.assign(held.begin() + long(used), held.end());
}

// Bytes that fit nothing gather from unknownFrom and are told as one item before the next match.
// Say 10 bytes hold a one-byte answer at index 3 and an unfinished one at 8: 0-2 go out as
// unknown, 3 as the answer, 4-7 as unknown, and 8 is returned, leaving two bytes to hold.
size_t AnswerReader::ReadAvailable(const uint8_t* bytes, size_t length, const Sink& sink) {
    size_t at = 0;
    size_t unknownFrom = 0;
    while (at < length) {
        const Match match = MatchAt(bytes + at, length - at, at == 0);
        if (match.length == kNoMatch) {
            ++at;
            continue;
        }
        ReportUnknown(bytes + unknownFrom, at - unknownFrom, sink);
        if (match.length == 0) return at;  // an answer still coming
        Report(match, bytes + at, sink);
        at += match.length;
        unknownFrom = at;
    }
    ReportUnknown(bytes + unknownFrom, at - unknownFrom, sink);
    return at;
}

void AnswerReader::Report(const Match& match, const uint8_t* bytes, const Sink& sink) {
    StartItem(&item_, ExplainedItem::Direction::Received, offset_, bytes, match.length,
              match.length);
    offset_ += match.length;
    if (match.waiting == kAutomatic) {
        // A printer repeats the same block until something changes: its words are kept.
        if (std::memcmp(bytes, lastBlock_, kBlockLength) != 0 || lastWords_.empty()) {
            // The test for empty words matters for the first block: lastBlock_ starts as zeros,
            // and a match with those alone would leave the meaning blank.
            std::memcpy(lastBlock_, bytes, kBlockLength);
            lastWords_ = DescribeAutomaticStatus(bytes);
        }
        item_.mnemonic = "automatic status";
        item_.meaning = lastWords_;
    } else if (match.waiting == kUnasked) {
        item_.mnemonic = "status";
        item_.meaning = "a status byte whose request was not seen";
    } else {
        // The index is still right because nothing has changed waiting_ since MatchAt. The match
        // carries its own copy of the request, so it can be described after the erase.
        waiting_.erase(waiting_.begin() + long(match.waiting));
        DescribeAnswer(match.request, bytes, match.length);
    }
    // item_ is reused for the next item, so a sink that keeps one has to copy it.
    sink(item_);
    if (match.waiting == kAutomatic && blockSink_) blockSink_(bytes);
}

void AnswerReader::DescribeAnswer(const Request& request, const uint8_t* bytes, size_t length) {
    switch (request.kind) {
        case Kind::Status:
            item_.mnemonic = "status " + std::to_string(request.which);
            item_.meaning = DescribeRealTimeStatus(request.which, bytes[0]);
            break;
        case Kind::PaperSensor:
            item_.mnemonic = "paper sensor " + std::to_string(request.which);
            item_.meaning = DescribePaperSensorStatus(request.which, bytes[0]);
            break;
        case Kind::PrintResult:
            item_.mnemonic = "print result";
            item_.meaning = DescribePrintResult(bytes, length);
            break;
        case Kind::IdentityByte:
        case Kind::IdentityText:
            item_.mnemonic = IdentityMnemonic(request.which);
            item_.meaning = DescribeIdentity(request.which, bytes, length);
            break;
        case Kind::Check:
            item_.mnemonic = "identity check";
            item_.meaning = "answered";
            break;
    }
}

void AnswerReader::ReportUnknown(const uint8_t* bytes, size_t length, const Sink& sink) {
    // Lets callers pass an empty run, as between two adjacent answers, without producing an item.
    if (length == 0) return;
    StartItem(&item_, ExplainedItem::Direction::Received, offset_, bytes, length, length);
    offset_ += length;
    item_.mnemonic = "unknown";
    item_.meaning = "unknown bytes";
    sink(item_);
}
