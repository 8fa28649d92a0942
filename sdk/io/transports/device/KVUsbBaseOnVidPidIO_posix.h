#pragma once

#include "transports/device/AsyncFileIOBase_posix.h"
#include "transports/device/KVUsbBaseOnVidPidIO.h"

// The USB-by-id port on usblp: the ids are compared as numbers with those sysfs gives for each
// listed printer, and the first match in list order is opened.
class KVUsbBaseOnVidPidIO_posix : public AsyncFileIOBase_posix, public KVUsbBaseOnVidPidIO {
  public:
    ~KVUsbBaseOnVidPidIO_posix() override;

    using KVUsbBaseOnVidPidIO::Open;
    bool Open(unsigned int vendorId, unsigned int productId) override;
};
