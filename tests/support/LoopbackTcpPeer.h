#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "LoopbackAddress.h"

// A TCP printer stand-in on 127.0.0.1: listens on a free port, accepts one connection at a time,
// records what arrives, sends scripted replies and can hang up. Used from the test's own thread:
// the kernel completes the handshake before Accept is called.
class LoopbackTcpPeer {
  public:
    explicit LoopbackTcpPeer(int backlog = 8, int receiveBuffer = 0) {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (receiveBuffer > 0) {
            ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        }
        sockaddr_in address = LoopbackAddress(0);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, backlog);
        socklen_t length = sizeof address;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }

    ~LoopbackTcpPeer() {
        HangUp();
        ::close(listener_);
    }

    uint16_t Port() const { return port_; }

    bool Accept(int timeoutMs = 5000) {
        HangUp();
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return false;
        connection_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        return connection_ >= 0;
    }

    // The largest segment the client agreed to send on this connection (-1 without one).
    int SegmentSize() const {
        int bytes = -1;
        socklen_t length = sizeof bytes;
        ::getsockopt(connection_, IPPROTO_TCP, TCP_MAXSEG, &bytes, &length);
        return bytes;
    }

    void Send(const std::string& bytes) const {
        ::send(connection_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }

    // Reads until `count` bytes came or nothing more arrives within the time-out.
    std::string Receive(size_t count, int timeoutMs = 5000) const {
        std::string got;
        char chunk[4096];
        while (got.size() < count) {
            pollfd p{connection_, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0) break;
            const ssize_t n =
                ::recv(connection_, chunk, std::min(sizeof chunk, count - got.size()), 0);
            if (n <= 0) break;
            got.append(chunk, static_cast<size_t>(n));
        }
        return got;
    }

    // The client ended the connection within the time-out (everything it sent before is read and
    // dropped).
    bool EndsWithin(int timeoutMs) const {
        char chunk[4096];
        for (;;) {
            pollfd p{connection_, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0) return false;
            const ssize_t n = ::recv(connection_, chunk, sizeof chunk, 0);
            if (n <= 0) return true;
        }
    }

    // Ends this side's sending only: the client sees the end of the stream, and the connection
    // stays to see the client close in turn (EndsWithin).
    void EndSending() const { ::shutdown(connection_, SHUT_WR); }

    // Closes the connection; with `reset` the peer sees a reset instead of an orderly end.
    void HangUp(bool reset = false) {
        if (connection_ < 0) return;
        if (reset) {
            const linger abort{1, 0};
            ::setsockopt(connection_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
        }
        ::close(connection_);
        connection_ = -1;
    }

  private:
    int listener_ = -1;
    int connection_ = -1;
    uint16_t port_ = 0;
};
