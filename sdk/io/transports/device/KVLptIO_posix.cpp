#include "transports/device/KVLptIO_posix.h"

KVLptIO_posix::~KVLptIO_posix() {
    WaitForThreadsToEnd();
}

bool KVLptIO_posix::Open(const char* path) {
    return path != nullptr && OpenDevice(path, DeviceNode::kPrinter);
}
