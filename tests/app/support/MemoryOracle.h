#pragma once

#include <QByteArray>
#include <QMetaType>
#include <functional>

#include "kvsdk.h"
#include "session/MemoryPort.h"

// Flat calls made on a printer handle.
using Calls = std::function<void(KVPrinterHandle*)>;
Q_DECLARE_METATYPE(Calls)

// The bytes the flat calls write on a memory port: what printed bytes are compared with.
inline QByteArray sentBy(const Calls& calls) {
    MemoryPort memory(16 << 20);
    calls(memory.handle());
    return memory.bytes();
}
