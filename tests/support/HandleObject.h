#pragma once

#include "HandleRegistry.h"
#include "KVPrinterHandle.h"

// The object behind an open handle, for tests that look inside it. Callers hold tokens, not
// addresses; the object stays valid while the handle is not closed.
inline KVPrinterHandle& HandleObject(KVPrinterHandle* handle) {
    HandleRegistry& registry = HandleRegistry::Instance();
    KVPrinterHandle* object = registry.Acquire(handle);
    registry.Release(handle);
    return *object;
}
