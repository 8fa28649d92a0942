#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

// The bytes a threaded port keeps for its first read callback: the received bytes that no Read
// or Skip has taken yet. Received bytes are numbered from the port's first; the kept ones run
// from End() - kept size up to End(), held against the count of bytes taken.
//
// Threads: Keep and TakeUntaken under the port's lock; CountTaken on any thread.
class KVEarlyBytes {
  public:
    // Keeps a received chunk, and lets go of the bytes taken meanwhile once they are half of
    // what is kept, so that a port read without a callback copies little.
    void Keep(const unsigned char* bytes, unsigned int count);
    // Counts bytes that a Read or Skip took.
    void CountTaken(unsigned int count) { taken_ += count; }
    // The kept bytes not taken yet, in order; nothing is kept after.
    std::vector<unsigned char> TakeUntaken();

  private:
    // Lets go of the kept bytes already taken: with `all` every one, otherwise only once they
    // are half of what is kept.
    void DropTaken(bool all);

    std::vector<unsigned char> kept_;
    uint64_t end_ = 0;
    std::atomic<uint64_t> taken_{0};
};
