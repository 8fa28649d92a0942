#pragma once

#include <climits>
#include <memory>
#include <mutex>

#include "port/KVIO.h"

// A write-only port that collects bytes in a fixed block, used to compose documents in memory.
// Writes are all-or-nothing: one that would not fit is refused whole and changes nothing.
// The port is never readable. Its state is guarded, so a write racing a Close on another
// thread fails cleanly instead of touching a freed block.
class KVMemoryIO : public virtual KVIO {
  public:
    KVMemoryIO() = default;
    ~KVMemoryIO() override = default;

    // The length is reported as an int, so no block may hold more.
    static constexpr unsigned int kMaxCapacity = INT_MAX;

    using KVIO::Open;
    // Allocates a block of `capacity` bytes and empties it; 0 changes nothing, and a capacity
    // above kMaxCapacity is refused. Returns whether a block is held afterwards.
    virtual bool Open(unsigned int capacity);
    // The capacity as decimal text ("4096"); text that is not a positive number fails.
    bool Open(const char* capacityText) override;
    // The block, valid until Close or the next Open; null when closed.
    virtual const unsigned char* GetData();
    // Bytes written since Open or the last Clear.
    virtual int GetLength();
    // Forgets the bytes written; the block stays.
    virtual void Clear();

    bool IsOpened() override;
    bool IsReadable() override;
    void DoClose() override;
    int RawWrite(const unsigned char* bytes, int length, unsigned int timeoutMs) override;

  private:
    std::mutex mutex_;
    unsigned int capacity_ = 0;
    std::unique_ptr<unsigned char[]> buffer_;
    unsigned int length_ = 0;
};
