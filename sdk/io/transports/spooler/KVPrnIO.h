#pragma once

#include "port/KVThreadIO.h"

// A printer queue of the system's print service: bytes go out as raw print jobs, one per
// Flush. It sends only: no reader runs, so Read answers -1.
// Kept though it declares nothing of its own: the neutral type of this kind, which KVPrnIO_posix
// implements and another platform's class would.
class KVPrnIO : public virtual KVThreadIO {};
