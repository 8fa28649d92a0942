#pragma once

#include "port/KVThreadIO.h"

// A Bluetooth LE port. This platform has no Bluetooth transport: Open answers false.
class KVBleBaseIO : public virtual KVThreadIO {};
