#pragma once

#include <memory>

#include "CBoundary.h"
#include "HandleRegistry.h"
#include "KVPrinterHandle.h"
#include "port/KVOpenError.h"

// Builds a handle object, lets `openMember` open one of its ports (returning that port, or null
// after setting the reason with SetOpenError) and registers it; returns its token.
template <typename OpenMember>
KVPrinterHandle* CreateRegisteredHandle(OpenMember& openMember) {
    auto handle = std::make_unique<KVPrinterHandle>();
    KVIO* port = openMember(*handle);
    if (port == nullptr) {
        if (GetOpenError().empty()) SetOpenError("The port could not be opened");
        return nullptr;
    }
    handle->UseCurrentPort(port);
    KVPrinterHandle* token = HandleRegistry::Instance().Register(handle.get());
    if (token == nullptr) {
        port->Close();
        SetOpenError("Too many open ports: at most 100 can be open at once");
        return nullptr;
    }
    handle.release();
    return token;
}

// Creates a handle for an opening function. Returns the live handle, or null with
// Port_GetLastErrorText saying why; a failed open leaves no object and no registry entry behind.
template <typename OpenMember>
KVPrinterHandle* CreateHandle(OpenMember&& openMember) noexcept {
    ClearOpenError();
    KVPrinterHandle* handle = AtCBoundary(static_cast<KVPrinterHandle*>(nullptr),
                                          [&] { return CreateRegisteredHandle(openMember); });
    if (handle == nullptr && GetOpenError().empty()) {
        AtCBoundary(0, [] {
            SetOpenError("The port could not be opened: out of memory");
            return 0;
        });
    }
    return handle;
}
