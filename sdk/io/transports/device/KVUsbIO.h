#pragma once

#include "port/KVThreadIO.h"

// A USB printer device opened by its path.
// Kept though it declares nothing of its own: the neutral type of this kind, which KVUsbIO_posix
// implements and another platform's class would.
class KVUsbIO : public virtual KVThreadIO {};
