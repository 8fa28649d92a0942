#pragma once

#include <string>

#include "port/KVThreadIO.h"

class KVBtSppServerSocket;

// A Bluetooth serial (SPP) port. This platform has no Bluetooth transport: every open answers
// false, so the port never leaves the closed state. A transport would implement
// Open(address, serviceId) and the listener's Listen and Accept behind this interface.
class KVBtSppBaseIO : public virtual KVThreadIO {
  public:
    using KVIO::Open;
    // Opens the serial port service of the device at `address`.
    bool Open(const char* address) override;
    virtual bool Open(const char* address, const char* serviceId);
    virtual bool Open(const std::string& address, const std::string& serviceId);
    virtual bool Open(const char16_t* address, const char16_t* serviceId);
    // Waits for a device to connect to `listener` and opens this port on it; the device's
    // address (at least 18 characters of room) is written to `addressOut`.
    virtual bool OpenByAccept(KVBtSppServerSocket& listener, unsigned int timeoutMs,
                              char* addressOut);
    virtual bool OpenByAccept(KVBtSppServerSocket& listener, unsigned int timeoutMs,
                              char16_t* addressOut);
};
