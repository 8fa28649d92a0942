#pragma once

#include "CBoundary.h"
#include "HandleRegistry.h"
#include "KVPrinterHandle.h"

// The frame of every flat function that takes a handle: a null, unknown or closed handle gives
// `failure`; otherwise the handle's object is held alive while `work` runs on it. Nothing is thrown
// across the C interface: work that throws gives `failure`.
template <typename Result, typename Work>
Result CallOnHandle(KVPrinterHandle* handle, Result failure, Work&& work) noexcept {
    return AtCBoundary(failure, [&] {
        HandleRegistry& registry = HandleRegistry::Instance();
        KVPrinterHandle* object = registry.Acquire(handle);
        if (object == nullptr) return failure;
        const Result result = AtCBoundary(failure, [&] { return work(*object); });
        registry.Release(handle);
        return result;
    });
}

// The same for functions without a result.
template <typename Work>
void CallOnHandle(KVPrinterHandle* handle, Work&& work) noexcept {
    CallOnHandle(handle, 0, [&](KVPrinterHandle& h) {
        work(h);
        return 0;
    });
}
