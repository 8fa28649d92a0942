#pragma once

#include <string>

#include "kvsdk.h"

// What a run of SDK calls sends: the calls are made on a memory port and its bytes returned.
template <typename Calls>
std::string SdkBytes(Calls calls) {
    KVPrinterHandle* handle = Port_OpenMemory(64u << 20);
    calls(handle);
    const std::string bytes(reinterpret_cast<const char*>(Port_GetMemoryData(handle)),
                            size_t(Port_GetMemoryLength(handle)));
    Port_Close(handle);
    return bytes;
}
