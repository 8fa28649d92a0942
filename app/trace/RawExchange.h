#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// What the trace shows of a block of bytes until the command dictionary explains them: its
// place, its length and its first bytes in hex; no meaning is guessed.
struct RawItem {
    enum class Direction { Sent, Received };
    Direction direction;
    uint64_t offset;
    uint64_t length;
    std::string bytes;
    std::string mnemonic;
    std::string meaning;
};

// Cuts nothing: each block, as it came, is one item.
class RawExchange {
  public:
    using Sink = std::function<void(const RawItem&)>;
    void Sent(const uint8_t* bytes, size_t length, const Sink& sink);
    void Received(const uint8_t* bytes, size_t length, const Sink& sink);
    void Reset();

  private:
    uint64_t sent_ = 0;
    uint64_t received_ = 0;
};
