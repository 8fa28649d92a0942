#pragma once

#include "port/KVThreadIO.h"

// A Bluetooth LE port. This platform has no Bluetooth transport: Open answers false.
// Kept though it declares nothing of its own: the neutral type of this kind, which
// KVBleBaseIO_posix implements and another platform's class would.
class KVBleBaseIO : public virtual KVThreadIO {};
