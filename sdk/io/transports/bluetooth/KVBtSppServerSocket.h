#pragma once

#include <string>

class KVBtSppBaseIO;

// Listens for Bluetooth serial connections. This platform has no Bluetooth transport, so
// listening and accepting answer false.
class KVBtSppServerSocket {
  public:
    // The Bluetooth serial port service.
    static constexpr const char* kSerialPortServiceId = "00001101-0000-1000-8000-00805F9B34FB";

    virtual ~KVBtSppServerSocket() = default;

    // Listens on the serial port service.
    virtual bool Listen();
    virtual bool Listen(const char* serviceId);
    virtual bool Listen(const std::string& serviceId);
    virtual bool Listen(const char16_t* serviceId);
    virtual void Close();
    // Waits up to the time-out for a device and opens `port` on it.
    virtual bool Accept(unsigned int timeoutMs, KVBtSppBaseIO& port, char* addressOut);
};
