#pragma once

#include <cstdint>
#include <string>

#include "port/KVThreadIO.h"

// An IPv4 socket port. Declares the socket options shared by the TCP and UDP ports; each answers
// false here and is given by the platform class. Every setter returns whether the system
// accepted the option.
class KVSocketIO : public virtual KVThreadIO {
  public:
    virtual bool Bind(const char* address, uint16_t port);
    virtual bool Bind(const std::string& address, uint16_t port);
    virtual bool Bind(const char16_t* address, uint16_t port);
    virtual bool SetLinger(bool on, uint16_t seconds);
    virtual bool SetReuseAddress(bool on);
    virtual bool SetSendBufferSize(int bytes);
    virtual bool SetReceiveBufferSize(int bytes);
    virtual bool SetReceiveTimeout(unsigned int ms);
    virtual bool SetSendTimeout(unsigned int ms);
};
