/*
 * Looks up a printer by its ids in the current device list, opens its path and starts the reader.
 */
#include "transports/device/KVUsbBaseOnVidPidIO_posix.h"

#include <cstdio>

#include "port/KVOpenError.h"
#include "posix/UsbPrinterDevices.h"

KVUsbBaseOnVidPidIO_posix::~KVUsbBaseOnVidPidIO_posix() {
    WaitForThreadsToEnd();
}

bool KVUsbBaseOnVidPidIO_posix::Open(unsigned int vendorId, unsigned int productId) {
    for (const KVUsbPrinterDevice& printer : ListUsbPrinterDevices()) {
        // Only the low 16 bits of the arguments count, so 0x104B8 matches 0x04B8.
        if (printer.vendorId != (vendorId & 0xFFFF) || printer.productId != (productId & 0xFFFF)) {
            continue;
        }
        // The first match decides: if it cannot be opened, a second printer with the same ids is
        // not tried.
        if (!OpenDevice(printer.path)) return false;
        SetReadChunkSize(64);
        StartReadThread();
        return true;
    }
    char ids[32];
    std::snprintf(ids, sizeof ids, "VID:0x%04X,PID:0x%04X", vendorId & 0xFFFF, productId & 0xFFFF);
    SetOpenError(std::string("No USB printer with ") + ids);
    return false;
}
