#pragma once

#include "transports/bluetooth/KVBtSppBaseIO.h"

// Linux offers no Bluetooth transport here; the port keeps the answers of its declaration.
class KVBtSppBaseIO_posix : public KVBtSppBaseIO {};
