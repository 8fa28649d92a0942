#pragma once

#include <string>

#include "port/KVThreadIO.h"

// A serial port. Declares the serial operations; here they answer false, the platform class
// gives them.
//
// Line setting codes: data bits 5-8 (other codes: 8); parity 0 none, 1 odd, 2 even, 3 mark,
// 4 space (other: none); stop bits 0 one, 1 one and a half, 2 two (other: one); flow control
// 0 none, 1 XON/XOFF (0x11/0x13), 2 CTS, 3 DSR (other: none). The line is always raw binary.
class KVComIO : public virtual KVThreadIO {
  public:
    using KVIO::Open;
    // Opens `name` ("ttyUSB0" or "/dev/ttyUSB0") with 9600 baud, 8 data bits, no parity,
    // one stop bit and no flow control.
    bool Open(const char* name) override;
    virtual bool Open(const char* name, int baudRate, int dataBits, int parity, int stopBits,
                      int flowControl);
    virtual bool Open(const std::string& name, int baudRate, int dataBits, int parity, int stopBits,
                      int flowControl);
    virtual bool Open(const char16_t* name, int baudRate, int dataBits, int parity, int stopBits,
                      int flowControl);
    // Changes the baud rate of the open port, keeping the other settings.
    virtual bool SetBaudRate(int baudRate);
};
