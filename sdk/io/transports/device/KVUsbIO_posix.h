#pragma once

#include "transports/device/AsyncFileIOBase_posix.h"
#include "transports/device/KVUsbIO.h"

// A USB printer through the kernel's usblp driver: Open takes the device path as listed
// ("/dev/usb/lp0") and starts the reader, which asks for 64 bytes at a time.
class KVUsbIO_posix : public AsyncFileIOBase_posix, public KVUsbIO {
  public:
    ~KVUsbIO_posix() override;
    bool Open(const char* path) override;
};
