#pragma once

#include "transports/network/KVSocketIO_posix.h"
#include "transports/network/KVUdpClientIO.h"

// The UDP port on BSD sockets.
class KVUdpClientIO_posix : public KVSocketIO_posix, public KVUdpClientIO {
  public:
    ~KVUdpClientIO_posix() override;

    using KVUdpClientIO::Open;
    bool Open(const char* localAddress, uint16_t localPort, const char* remoteAddress,
              uint16_t remotePort) override;
    using KVUdpClientIO::OpenWithoutReader;
    bool OpenWithoutReader(const char* localAddress, uint16_t localPort, const char* remoteAddress,
                           uint16_t remotePort) override;
    int SendTo(const unsigned char* bytes, int length, uint32_t address, uint16_t port) override;
    int RecvFrom(unsigned char* buffer, int length, uint32_t* address = nullptr,
                 uint16_t* port = nullptr, bool* arrived = nullptr) override;
    bool SetBroadcast(bool on) override;

    // Sets the send time-out, then one datagram to the stored remote.
    int RawWrite(const unsigned char* bytes, int length, unsigned int timeoutMs) override;
    // Waits at most a second (less once the reader is told to stop), then one RecvFrom.
    int RawRead(unsigned char* buffer, int length, unsigned int timeoutMs,
                const std::atomic<bool>* cancel) override;
};
