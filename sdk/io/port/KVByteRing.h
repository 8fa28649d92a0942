#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

// A queue of bytes of fixed capacity in one block that wraps around. It never overwrites: Put
// stores what fits and says how much that was, the rest stays with the caller, so a full ring
// loses nothing by itself. Dropping the oldest bytes to make room is the caller's decision
// (Take with no buffer).
//
// Threads: one thread at a time changes it (Put and Take under the owner's lock). Size and Free
// may be asked on any thread at any time; unlocked, they tell how it stood a moment ago.
class KVByteRing {
  public:
    explicit KVByteRing(unsigned int capacity);

    unsigned int Capacity() const { return static_cast<unsigned int>(bytes_.size()); }
    // Bytes held.
    unsigned int Size() const;
    unsigned int Free() const { return Capacity() - Size(); }

    // Appends up to `count` bytes, as many as fit; returns how many.
    unsigned int Put(const unsigned char* bytes, unsigned int count);
    // Moves up to `count` of the oldest bytes into `buffer`, or drops them when it is null;
    // returns how many.
    unsigned int Take(unsigned char* buffer, unsigned int count);

  private:
    // Where the byte numbered `position` (counted from the first ever put) is kept.
    unsigned int Slot(uint64_t position) const {
        return static_cast<unsigned int>(position % bytes_.size());
    }

    std::vector<unsigned char> bytes_;
    // Bytes ever taken and ever put: the ring holds the ones numbered taken_ up to put_.
    std::atomic<uint64_t> taken_{0};
    std::atomic<uint64_t> put_{0};
};
