#pragma once

#include <netinet/in.h>

#include <atomic>
#include <string>

#include "posix/SharedDescriptor.h"
#include "transports/network/KVSocketIO.h"

// The socket options and life cycle on BSD sockets. Sends and receives on the same socket may
// run on two threads (the caller's writes, the reader's receives); each sets its own
// direction's time-out before its transfer. Close waits for the reader before the socket goes.
class KVSocketIO_posix : public virtual KVSocketIO {
  public:
    ~KVSocketIO_posix() override;

    using KVSocketIO::Bind;
    bool Bind(const char* address, uint16_t port) override;
    bool SetLinger(bool on, uint16_t seconds) override;
    bool SetReuseAddress(bool on) override;
    bool SetSendBufferSize(int bytes) override;
    bool SetReceiveBufferSize(int bytes) override;
    bool SetReceiveTimeout(unsigned int ms) override;
    bool SetSendTimeout(unsigned int ms) override;

    bool IsOpened() override;
    void DoClose() override;
    void Sleep(unsigned int ms) override;

    // The socket's descriptor, -1 when closed; for inspecting options.
    int NativeSocket() const { return socket_.Get(); }

  protected:
    // Creates a new IPv4 socket of the type; false (with the reason kept) when the system refuses.
    bool CreateSocket(int type);
    // Sleeps until there is something to receive (true) or the reader is told to stop (false):
    // no time-out and no wake-ups in between. A set cancel flag ends it at once.
    bool WaitForInputOrStop(const std::atomic<bool>* cancel);
    // Parses dotted IPv4 text; false for anything else.
    static bool ParseAddress(const char* text, in_addr* address);

    // The socket, held for one transfer step (see SharedDescriptor).
    SharedDescriptor& Socket() { return socket_; }

  private:
    template <typename Value>
    bool SetOption(int level, int option, const Value& value);

    SharedDescriptor socket_;
};
