#pragma once

#include <cstdint>
#include <string>

#include "transports/network/KVSocketIO.h"

// A TCP client port to a network printer. Declares the TCP operations; here the opens answer
// false and the transfers -1, the platform class gives them.
class KVTcpClientIO : public virtual KVSocketIO {
  public:
    using KVIO::Open;
    // Connects from `localAddress` (null or empty: any) to `address` (dotted IPv4 or a host
    // name, whose first IPv4 address is used) and starts the reader. The connect gives up after
    // `timeoutMs` (0: when the system does). On failure the reason is kept for the opener.
    virtual bool Open(const char* localAddress, const char* address, uint16_t port,
                      unsigned int timeoutMs);
    // Second narrow form and wide form: convert or forward to the first.
    virtual bool Open(const std::string& localAddress, const std::string& address, uint16_t port,
                      unsigned int timeoutMs);
    virtual bool Open(const char16_t* localAddress, const char16_t* address, uint16_t port,
                      unsigned int timeoutMs);
    // One send without waiting: the count the system took, 0 when it had no room, else -1.
    virtual int Send(const unsigned char* bytes, int length);
    // One receive: the count, 0 on time-out, -1 when the peer closed or on errors.
    virtual int Recv(unsigned char* buffer, int length);
    virtual bool SetKeepAlive(bool on);
    // Keep-alive probes after `idleMs` without traffic, every `intervalMs`, `probes` times.
    virtual bool SetKeepAliveValues(bool on, unsigned int idleMs, unsigned int intervalMs,
                                    unsigned int probes);
};
