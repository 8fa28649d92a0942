#pragma once

#include "PrinterReading.h"

// Where the fleet's readings go (the metrics, the MQTT link). Called on the fleet's worker
// threads, one call at a time, in the order things happened; must return quickly.
class ReadingSink {
  public:
    virtual ~ReadingSink() = default;
    // A printer is watched from now on (at start, or added by a re-read).
    virtual void PrinterAdded(const PrinterReading& reading) = 0;
    // A look ended; `reading` already holds its outcome.
    virtual void PrinterPolled(const PrinterReading& reading, const StatusPoll& poll) = 0;
    // The printer is no longer watched (or its labels changed: it is added again after).
    virtual void PrinterRemoved(const PrinterReading& reading) = 0;
};
