#pragma once

#include "port/KVThreadIO.h"

// A printer queue of the system's print service: bytes go out as raw print jobs, one per
// Flush. It sends only: no reader runs, so Read answers -1.
class KVPrnIO : public virtual KVThreadIO {};
