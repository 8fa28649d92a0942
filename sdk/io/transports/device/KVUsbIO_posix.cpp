#include "transports/device/KVUsbIO_posix.h"

KVUsbIO_posix::~KVUsbIO_posix() {
    WaitForThreadsToEnd();
}

bool KVUsbIO_posix::Open(const char* path) {
    if (path == nullptr || !OpenDevice(path, DeviceNode::kPrinter)) return false;
    SetReadChunkSize(64);
    StartReadThread();
    return true;
}
