#pragma once

#include <chrono>
#include <string>

#include "transports/network/KVSocketIO_posix.h"
#include "transports/network/KVTcpClientIO.h"

// The TCP client port on BSD sockets. Sends never raise SIGPIPE: a dropped peer shows as a
// failed write and, through the reader, as a closed port.
class KVTcpClientIO_posix : public KVSocketIO_posix, public KVTcpClientIO {
  public:
    ~KVTcpClientIO_posix() override;

    using KVTcpClientIO::Open;
    bool Open(const char* localAddress, const char* address, uint16_t port,
              unsigned int timeoutMs) override;
    int Send(const unsigned char* bytes, int length) override;
    int Recv(unsigned char* buffer, int length) override;
    bool SetKeepAlive(bool on) override;
    bool SetKeepAliveValues(bool on, unsigned int idleMs, unsigned int intervalMs,
                            unsigned int probes) override;

    // Sends until all went out, the time-out passed or the port closed (-1).
    int RawWrite(const unsigned char* bytes, int length, unsigned int timeoutMs) override;
    // The socket's send queue (SIOCOUTQ): bytes not yet sent or not yet acknowledged by the
    // printer. A stream cannot drop them and stay in order, so nothing is discarded.
    int UnsentByteCount() override;
    // Takes what is waiting; on an empty socket sleeps until input or the reader's stop signal.
    int RawRead(unsigned char* buffer, int length, unsigned int timeoutMs,
                const std::atomic<bool>* cancel) override;

  private:
    // The dotted address of `address`, looked up when it is a host name; empty with the open
    // error set when it is unknown or did not resolve before the deadline.
    static std::string Resolve(const char* address, std::chrono::steady_clock::time_point deadline);
    bool Connect(const std::string& address, uint16_t port, unsigned int timeoutMs);
    // One send on a socket the caller holds, without waiting for room.
    static int Send(int fd, const unsigned char* bytes, int length);
};
