#pragma once

#include <cstdint>
#include <string>

#include "transports/network/KVSocketIO.h"

// A UDP port: datagrams to one stored remote address, received from any sender. Used by the
// network printer discovery. Declares the UDP operations; the platform class gives them.
class KVUdpClientIO : public virtual KVSocketIO {
  public:
    using KVIO::Open;
    // Creates the socket, binds it when a local address or port is given, stores the remote
    // (dotted IPv4; null or empty: none), allows address reuse and broadcasts, and starts the
    // reader.
    virtual bool Open(const char* localAddress, uint16_t localPort, const char* remoteAddress,
                      uint16_t remotePort);
    virtual bool Open(const std::string& localAddress, uint16_t localPort,
                      const std::string& remoteAddress, uint16_t remotePort);
    virtual bool Open(const char16_t* localAddress, uint16_t localPort,
                      const char16_t* remoteAddress, uint16_t remotePort);
    // The same without options and without a reader: the caller receives with RecvFrom.
    virtual bool OpenWithoutReader(const char* localAddress, uint16_t localPort,
                                   const char* remoteAddress, uint16_t remotePort);
    virtual bool OpenWithoutReader(const std::string& localAddress, uint16_t localPort,
                                   const std::string& remoteAddress, uint16_t remotePort);
    virtual bool OpenWithoutReader(const char16_t* localAddress, uint16_t localPort,
                                   const char16_t* remoteAddress, uint16_t remotePort);
    // One datagram to (address in network byte order, port in host byte order): the count
    // sent, 0 on time-out, -1 on errors.
    virtual int SendTo(const unsigned char* bytes, int length, uint32_t address, uint16_t port);
    // One datagram from any sender: the count, 0 on time-out, -1 on errors. The sender's address
    // and port are stored where asked, both in network byte order; `arrived`, where asked, tells
    // an empty datagram (true) from a time-out (false).
    virtual int RecvFrom(unsigned char* buffer, int length, uint32_t* address = nullptr,
                         uint16_t* port = nullptr, bool* arrived = nullptr);
    virtual bool SetBroadcast(bool on);

  protected:
    uint32_t remoteAddress_ = 0;  // network byte order
    uint16_t remotePort_ = 0;     // host byte order
};
