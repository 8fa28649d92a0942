#pragma once

#include <cstdint>

#include "port/KVThreadIO.h"

// A USB printer chosen by vendor and product id instead of by path, which survives the printer
// moving to another USB socket. Otherwise it behaves as the USB printer port.
class KVUsbBaseOnVidPidIO : public virtual KVThreadIO {
  public:
    using KVIO::Open;
    // Takes exactly the 21-character text the id list gives, "VID:0x04B8,PID:0x0202"
    // (KVPortName::DecodeUsbIdText); any other length is refused.
    bool Open(const char* idText) override;
    // Opens the first listed printer with these ids; false here, the platform class gives it.
    virtual bool Open(unsigned int vendorId, unsigned int productId);
};
