#include "transports/device/KVUsbBaseOnVidPidIO_posix.h"

#include "port/KVOpenError.h"
#include "port/KVPortName.h"
#include "posix/UsbPrinterDevices.h"

KVUsbBaseOnVidPidIO_posix::~KVUsbBaseOnVidPidIO_posix() {
    WaitForThreadsToEnd();
}

bool KVUsbBaseOnVidPidIO_posix::Open(unsigned int vendorId, unsigned int productId) {
    for (const KVUsbPrinterDevice& printer : ListUsbPrinterDevices()) {
        if (printer.vendorId != (vendorId & 0xFFFF) || printer.productId != (productId & 0xFFFF)) {
            continue;
        }
        if (!OpenDevice(printer.path, DeviceNode::kPrinter)) return false;
        SetReadChunkSize(64);
        StartReadThread();
        return true;
    }
    SetOpenError("No USB printer with " + KVPortName::UsbIdText(vendorId, productId));
    return false;
}
