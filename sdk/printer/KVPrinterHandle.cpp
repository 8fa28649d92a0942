/*
 * Points both printers at one port and tells whether that port is the memory one.
 */
#include "KVPrinterHandle.h"

void KVPrinterHandle::UseCurrentPort(KVIO* port) {
    currentPort_ = port;
    posPrinter.SetIO(port);
    labelPrinter.SetIO(port);
}

KVMemoryIO* KVPrinterHandle::CurrentMemoryPort() {
    return currentPort_ == static_cast<KVIO*>(&memoryPort) ? &memoryPort : nullptr;
}
