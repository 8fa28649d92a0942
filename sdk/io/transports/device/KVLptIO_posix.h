#pragma once

#include "transports/device/AsyncFileIOBase_posix.h"
#include "transports/device/KVLptIO.h"

// A parallel printer through the kernel's lp driver: Open takes the device path as listed
// ("/dev/lp0").
class KVLptIO_posix : public AsyncFileIOBase_posix, public KVLptIO {
  public:
    ~KVLptIO_posix() override;
    bool Open(const char* path) override;
};
