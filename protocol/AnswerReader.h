#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "AnswerBits.h"
#include "CommandId.h"
#include "ExplainedItem.h"

// Reads what a printer sends back as answers to the requests that were sent: real-time status,
// paper sensor status, print result, identity; automatic status blocks whenever they come while
// GS a has them on (before any GS a was seen, a piece received that is one block alone). Each
// answer is matched to the oldest waiting request whose answer it can be (real-time requests are
// answered at once, so answers need not come in the order asked). Bytes may come in any pieces:
// an answer split between calls is held.
class AnswerReader {
  public:
    using Sink = std::function<void(const ExplainedItem&)>;
    // Hears of each automatic status block read, its AutomaticStatusAnswer::kLength bytes, after
    // the item that shows it went to the sink.
    using BlockSink = std::function<void(const uint8_t* block)>;
    void SetAutomaticStatusSink(BlockSink sink) { blockSink_ = std::move(sink); }

    // Notes a whole command that was sent; a request among them waits for its answer.
    void Sent(CommandId id, const uint8_t* bytes, size_t length);
    void Received(const uint8_t* bytes, size_t length, const Sink& sink);
    // Nothing more came for a while: bytes held as the start of an answer that never came whole
    // (a print result cut short, the first bytes of what looked like a status block) are told as
    // unknown, so the last bytes a printer sent are never kept from view.
    void Flush(const Sink& sink);
    // A new connection: nothing waits, nothing is held, offsets restart.
    void Reset();

    // Requests kept waiting at most: the oldest goes when more are sent without answers.
    static constexpr size_t kMaxWaiting = 64;

  private:
    enum class Kind { Status, PaperSensor, PrintResult, IdentityByte, IdentityText, Check };
    struct Request {
        Kind kind;
        int which;
    };
    // What an answer at hand is: its length (0: more bytes are needed to tell), what it
    // answers and where that request waits (kAutomatic: an automatic status block; kUnasked:
    // a status byte whose request was not seen).
    static constexpr size_t kAutomatic = ~size_t(0), kUnasked = kAutomatic - 1;
    struct Match {
        size_t length;
        Request request;
        size_t waiting;
    };

    // Reads answers from [bytes, bytes + length); returns how many bytes it used (the rest is an
    // answer still incomplete).
    size_t ReadAvailable(const uint8_t* bytes, size_t length, const Sink& sink);
    // The answer starting at `bytes`, or a length of SIZE_MAX when nothing starts there;
    // `chunkStart` when the bytes begin a piece as it was received.
    Match MatchAt(const uint8_t* bytes, size_t available, bool chunkStart) const;
    // The length of the answer to `request` at `bytes`: 0 while more bytes are needed, SIZE_MAX
    // when the bytes cannot be that answer.
    static size_t AnswerLength(const Request& request, const uint8_t* bytes, size_t available);
    void Report(const Match& match, const uint8_t* bytes, const Sink& sink);
    // The item's mnemonic and meaning for the answer to `request`.
    void DescribeAnswer(const Request& request, const uint8_t* bytes, size_t length);
    void ReportUnknown(const uint8_t* bytes, size_t length, const Sink& sink);
    void Wait(Kind kind, int which);

    enum class Automatic { NotSeen, On, Off };  // as the last GS a sent turned it
    Automatic automaticStatus_ = Automatic::NotSeen;
    std::deque<Request> waiting_;
    std::vector<uint8_t> held_;
    uint64_t offset_ = 0;
    ExplainedItem item_;
    uint8_t lastBlock_[AutomaticStatusAnswer::kLength] = {};
    std::string lastWords_;
    BlockSink blockSink_;
};
