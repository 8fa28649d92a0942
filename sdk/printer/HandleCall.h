#pragma once

#include <type_traits>

#include "HandleRegistry.h"
#include "KVPrinterHandle.h"

// The frame of every flat function that takes a handle: a null or unknown handle gives
// `failure`; otherwise the handle is held alive while `work` runs on it.
template <typename Result, typename Work>
Result CallOnHandle(KVPrinterHandle* handle, Result failure, Work&& work) {
    HandleRegistry& registry = HandleRegistry::Instance();
    if (handle == nullptr || !registry.Acquire(handle)) return failure;
    const Result result = work(*handle);
    registry.Release(handle);
    return result;
}

// The same for functions without a result.
template <typename Work>
void CallOnHandle(KVPrinterHandle* handle, Work&& work) {
    HandleRegistry& registry = HandleRegistry::Instance();
    if (handle == nullptr || !registry.Acquire(handle)) return;
    work(*handle);
    registry.Release(handle);
}
