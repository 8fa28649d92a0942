#pragma once

#include "KVIOHolder.h"

// A printer bound to a port it does not own. Commands are written with the command time-out;
// long transfers (plain text, large images) use the bulk time-out.
class KVPrinter : public KVIOHolder {
public:
    static constexpr unsigned int kCommandWriteTimeoutMs = 10000;
    static constexpr unsigned int kBulkWriteTimeoutMs = 600000;

    unsigned int CommandWriteTimeout() const { return commandWriteTimeoutMs_; }
    unsigned int BulkWriteTimeout() const { return bulkWriteTimeoutMs_; }

private:
    unsigned int commandWriteTimeoutMs_ = kCommandWriteTimeoutMs;
    unsigned int bulkWriteTimeoutMs_ = kBulkWriteTimeoutMs;
};
