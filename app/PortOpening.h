#pragma once

#include <QString>

#include "KVIOPortConfiguration.h"
#include "kvsdk.h"

// A port opened from the operator's choice: the handle (null when the open failed), the address
// of the Bluetooth device that connected to a listening port, and why the open failed (empty on
// success), as the SDK tells it on the opening thread.
struct OpenedPort {
    KVPrinterHandle* handle = nullptr;
    QString listenedAddress;
    QString failureReason;
};

// Opens the chosen port on the calling thread; it may take seconds (a TCP connect), so the
// printer session calls it on an opening thread of its own.
OpenedPort openConfiguredPort(const KVIOPortConfiguration& port);
