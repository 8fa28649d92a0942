#pragma once

#include "transports/bluetooth/KVBleBaseIO.h"

// Linux offers no Bluetooth transport here; the port keeps the answers of its declaration.
class KVBleBaseIO_posix : public KVBleBaseIO {};
