#pragma once

#include <exception>

#include "HandleRegistry.h"
#include "KVPrinterHandle.h"

// The frame of every flat function that takes a handle: a null or unknown handle gives
// `failure`; otherwise the handle is held alive while `work` runs on it. Nothing is thrown
// across the C interface: work that throws (an allocation that cannot be met) gives `failure`.
template <typename Result, typename Work>
Result CallOnHandle(KVPrinterHandle* handle, Result failure, Work&& work) {
    HandleRegistry& registry = HandleRegistry::Instance();
    if (handle == nullptr || !registry.Acquire(handle)) return failure;
    Result result = failure;
    try {
        result = work(*handle);
    } catch (const std::exception&) {
        result = failure;
    }
    registry.Release(handle);
    return result;
}

// The same for functions without a result.
template <typename Work>
void CallOnHandle(KVPrinterHandle* handle, Work&& work) {
    CallOnHandle(handle, 0, [&](KVPrinterHandle& h) {
        work(h);
        return 0;
    });
}
