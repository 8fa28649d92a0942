#pragma once

#include "transports/bluetooth/KVBtSppServerSocket.h"

// Linux offers no Bluetooth transport here; the port keeps the answers of its declaration.
class KVBtSppServerSocket_posix : public KVBtSppServerSocket {};
