#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "LoopbackAddress.h"

// A UDP socket on 127.0.0.1 with a free port (or the one asked for), for playing a printer or
// another sender. Port() is 0 when the port could not be had.
class LoopbackUdpPeer {
  public:
    explicit LoopbackUdpPeer(uint16_t port = 0) {
        socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = LoopbackAddress(port);
        ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~LoopbackUdpPeer() { ::close(socket_); }

    uint16_t Port() const { return port_; }
    int Descriptor() const { return socket_; }

    // One datagram, or empty after the time-out; `senderPort` receives where it came from.
    std::string Receive(uint16_t* senderPort = nullptr, int timeoutMs = 3000) const {
        pollfd p{socket_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return std::string();
        char buffer[2048];
        sockaddr_in sender{};
        socklen_t length = sizeof sender;
        const ssize_t n = ::recvfrom(socket_, buffer, sizeof buffer, 0,
                                     reinterpret_cast<sockaddr*>(&sender), &length);
        if (senderPort != nullptr) *senderPort = ntohs(sender.sin_port);
        return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
    }

    void SendTo(uint16_t port, const std::string& bytes) const {
        const sockaddr_in to = LoopbackAddress(port);
        ::sendto(socket_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&to),
                 sizeof to);
    }

  private:
    int socket_ = -1;
    uint16_t port_ = 0;
};
