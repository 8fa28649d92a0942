#pragma once

#include "port/KVThreadIO.h"

// A parallel port. It sends only: no reader runs, so Read answers -1.
// Kept though it declares nothing of its own: the neutral type of this kind, which KVLptIO_posix
// implements and another platform's class would.
class KVLptIO : public virtual KVThreadIO {};
