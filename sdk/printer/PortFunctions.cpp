// The Port_ family of the flat interface: opening, closing and raw transfers on a handle.
#include <exception>
#include <string>

#include "CreateHandle.h"
#include "HandleCall.h"
#include "HandleRegistry.h"
#include "KVHostIPEnumerator_posix.h"
#include "KVNetPrinterEnumerator.h"
#include "KVOpenError.h"
#include "KVUdpClientIO_posix.h"
#include "kvsdk.h"

extern "C" {

KVPrinterHandle* Port_OpenMemory(unsigned int capacity) {
    return CreateHandle([capacity](KVPrinterHandle& handle) -> KVIO* {
        if (!handle.memoryPort.Open(capacity)) {
            SetOpenError("Cannot hold " + std::to_string(capacity) + " bytes in memory");
            return nullptr;
        }
        return &handle.memoryPort;
    });
}

KVPrinterHandle* Port_OpenTcp(const char* address, unsigned short port, unsigned int timeoutMs) {
    return Port_OpenTcpFrom(address, port, nullptr, timeoutMs);
}

KVPrinterHandle* Port_OpenTcpFrom(const char* address, unsigned short port,
                                  const char* localAddress, unsigned int timeoutMs) {
    return CreateHandle([&](KVPrinterHandle& handle) -> KVIO* {
        if (!handle.tcpPort.Open(localAddress, address, port, timeoutMs)) return nullptr;
        // Notices a printer that was switched off or unplugged while the port sits idle.
        handle.tcpPort.SetKeepAliveValues(true, 60000, 20000, 3);
        return &handle.tcpPort;
    });
}

void Port_DiscoverNetPrinters(unsigned int timeoutMs, const volatile int* cancel,
                              KVNetPrinterCallback callback, void* user) {
    try {
        KVHostIPEnumerator_posix hostAddresses;
        KVUdpClientIO_posix udp;
        KVNetPrinterEnumerator(&hostAddresses, &udp).Discover(timeoutMs, cancel, callback, user);
    } catch (const std::exception&) {
    }
}

void Port_DiscoverNetPrintersW(unsigned int timeoutMs, const volatile int* cancel,
                               KVNetPrinterCallbackW callback, void* user) {
    try {
        KVHostIPEnumerator_posix hostAddresses;
        KVUdpClientIO_posix udp;
        KVNetPrinterEnumerator(&hostAddresses, &udp)
            .DiscoverWide(timeoutMs, cancel, callback, user);
    } catch (const std::exception&) {
    }
}

const char* Port_GetLastErrorText(void) {
    return GetOpenError().c_str();
}

void Port_Close(KVPrinterHandle* handle) {
    HandleRegistry& registry = HandleRegistry::Instance();
    if (handle == nullptr || !registry.Acquire(handle)) return;
    handle->CurrentPort()->Close();
    // The call's own reference, then the one the handle was created with.
    registry.Release(handle);
    registry.Release(handle);
}

int Port_Write(KVPrinterHandle* handle, const unsigned char* bytes, int count,
               unsigned int timeoutMs) {
    return CallOnHandle(handle, -1, [&](KVPrinterHandle& h) {
        return h.CurrentPort()->Write(bytes, count, timeoutMs);
    });
}

int Port_Read(KVPrinterHandle* handle, unsigned char* buffer, int count, unsigned int timeoutMs) {
    return CallOnHandle(handle, -1, [&](KVPrinterHandle& h) {
        return h.CurrentPort()->Read(buffer, count, timeoutMs);
    });
}

void Port_SkipAvailable(KVPrinterHandle* handle) {
    CallOnHandle(handle, [](KVPrinterHandle& h) { h.CurrentPort()->SkipAvailable(); });
}

void Port_Flush(KVPrinterHandle* handle) {
    CallOnHandle(handle, [](KVPrinterHandle& h) { h.CurrentPort()->Flush(); });
}

int Port_SetReadCallback(KVPrinterHandle* handle, KVIOBytesCallback callback, void* user) {
    return CallOnHandle(handle, 0, [&](KVPrinterHandle& h) {
        h.CurrentPort()->SetReadCallback(callback, user);
        return 1;
    });
}

int Port_SetClosedCallback(KVPrinterHandle* handle, KVIOClosedCallback callback, void* user) {
    return CallOnHandle(handle, 0, [&](KVPrinterHandle& h) {
        h.CurrentPort()->SetClosedCallback(callback, user);
        return 1;
    });
}

void Port_ClearMemory(KVPrinterHandle* handle) {
    CallOnHandle(handle, [](KVPrinterHandle& h) {
        if (KVMemoryIO* memory = h.CurrentMemoryPort()) memory->Clear();
    });
}

const unsigned char* Port_GetMemoryData(KVPrinterHandle* handle) {
    return CallOnHandle(handle, static_cast<const unsigned char*>(nullptr),
                        [](KVPrinterHandle& h) -> const unsigned char* {
                            KVMemoryIO* memory = h.CurrentMemoryPort();
                            return memory != nullptr ? memory->GetData() : nullptr;
                        });
}

int Port_GetMemoryLength(KVPrinterHandle* handle) {
    return CallOnHandle(handle, 0, [](KVPrinterHandle& h) {
        KVMemoryIO* memory = h.CurrentMemoryPort();
        return memory != nullptr ? memory->GetLength() : 0;
    });
}

}  // extern "C"
