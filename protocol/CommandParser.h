#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "CommandSet.h"

struct Command {
    CommandId id;
    const CommandSpec* spec;  // the command set's row; null for Oversize
    uint64_t offset;          // of the first byte, counted from the start of the stream
    const uint8_t* bytes;     // the whole command, valid during the callback only
    size_t length;
};

// Cuts a byte stream into commands. Bytes may arrive in any pieces: a command split between
// two Feed calls is held until it is complete. Memory stays bounded: a command is held only
// up to kMaxCommandBytes, larger ones are reported as Oversize and skipped. Every call either
// reports a command or waits for more bytes, so no input can make it loop.
class CommandParser {
  public:
    static constexpr size_t kMaxCommandBytes = 16u << 20;
    // Texts ended by a NUL (label text, old-style barcodes) are cut here when no NUL comes.
    static constexpr size_t kMaxTerminatedBytes = CommandLengths::kMaxTerminatedBytes;

    using Handler = std::function<void(const Command&)>;
    explicit CommandParser(Handler handler) : handler_(std::move(handler)) {}

    void Feed(const uint8_t* bytes, size_t length);
    // The stream ended: a command still incomplete is reported as CutShort with what came.
    void Finish();
    // The next bytes begin a new stream (a new connection or file): offsets count from its start.
    void StartStream();
    // Bytes held for an incomplete command.
    size_t Pending() const { return pending_.size(); }
    uint64_t Offset() const { return offset_; }

  private:
    // Reports commands from [bytes, bytes + length); returns how many bytes were consumed.
    size_t ParseAvailable(const uint8_t* bytes, size_t length);
    // Keeps the start of an incomplete command, and its whole length when its header tells.
    void Hold(const uint8_t* bytes, size_t length);

    Handler handler_;
    std::vector<uint8_t> pending_;
    uint64_t pendingLength_ = 0;  // of the held command; 0 while its header is incomplete
    uint64_t offset_ = 0;         // stream offset of the first byte not yet consumed
    uint64_t skipping_ = 0;       // bytes of an oversize command still to skip
};
