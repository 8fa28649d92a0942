#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "AnswerReader.h"
#include "CommandContext.h"
#include "CommandSet.h"
#include "ExplainedItem.h"

// Cuts what was sent into commands and what came back into answers, and says what each means.
// Keeps only what decoding needs (text mode in force, the requests still waiting for answers).
// Used from one thread. Bytes may come in any pieces; a command split between calls is held.
// Explaining takes time in proportion to the bytes and no memory per byte: a large command is
// held only as far as its meaning needs, the rest counted as it passes.
class ExchangeExplainer {
  public:
    using Sink = std::function<void(const ExplainedItem&)>;
    void Sent(const uint8_t* bytes, size_t length, const Sink& sink);
    void Received(const uint8_t* bytes, size_t length, const Sink& sink);
    // The printer has sent nothing for a while: received bytes held for an answer that never
    // came whole are told as unknown.
    void ReceivedPause(const Sink& sink) { answers_.Flush(sink); }
    // Hears of each automatic status block among the answers, as the answers are read: requests
    // waiting are matched first, so text answering one is never taken for a block.
    void SetAutomaticStatusSink(AnswerReader::BlockSink sink) {
        answers_.SetAutomaticStatusSink(std::move(sink));
    }
    // A new connection: offsets restart, pending requests and held bytes are dropped, text mode
    // back to power-on.
    void Reset();

    // The most bytes of one command held to say what it means; the rest of a larger one is
    // counted and dropped.
    static constexpr size_t kHeldBytes = 8192;

  private:
    // Continues a command whose length is known and whose first bytes are held; returns the
    // bytes it took.
    size_t ContinueHeld(const uint8_t* bytes, size_t length, const Sink& sink);
    // Adds bytes to a command whose length is not known yet; returns the bytes it took.
    size_t GrowHeld(const uint8_t* bytes, size_t length, const Sink& sink);
    // Holds the start of a command that is not whole: `available` of its `length` (0: not known).
    void Hold(const uint8_t* bytes, size_t available, uint64_t length);
    void Report(const CommandSpec& spec, const CommandView& command, const Sink& sink);

    CommandContext context_;
    AnswerReader answers_;
    std::vector<uint8_t> held_;
    uint64_t heldLength_ = 0;  // of the held command; 0 while its header is incomplete
    uint64_t heldSeen_ = 0;    // of its bytes that came so far
    uint64_t offset_ = 0;      // of the first sent byte not yet reported
    ExplainedItem item_;
};
