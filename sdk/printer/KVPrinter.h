#pragma once

#include <climits>
#include <cstddef>

#include "KVCommandBuffer.h"
#include "port/KVIOHolder.h"

// A printer bound to a port it does not own. Commands are written with the command time-out;
// long transfers (plain text, large images) use the bulk time-out.
//
// The write rule of every command: one Write of the whole command on an open, writable port
// (no retry, no splitting; the write callback hears of a positive count), and success only when
// the port took every byte. Bytes that went out before a short write stay sent.
class KVPrinter : public KVIOHolder {
  public:
    static constexpr unsigned int kCommandWriteTimeoutMs = 10000;
    static constexpr unsigned int kBulkWriteTimeoutMs = 600000;
    // The longest command a port can take in its one write.
    static constexpr size_t kMaxWriteLength = INT_MAX;

    unsigned int CommandWriteTimeout() const { return commandWriteTimeoutMs_; }
    unsigned int BulkWriteTimeout() const { return bulkWriteTimeoutMs_; }

  protected:
    bool WriteCommand(const KVCommandBuffer& command);
    bool WriteBulk(const unsigned char* bytes, size_t size);

  private:
    bool WriteWhole(const unsigned char* bytes, size_t size, unsigned int timeoutMs);

    unsigned int commandWriteTimeoutMs_ = kCommandWriteTimeoutMs;
    unsigned int bulkWriteTimeoutMs_ = kBulkWriteTimeoutMs;
};
