#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "LoopbackAddress.h"

// A name server on 127.0.0.1:53 that takes every query and never answers, as one behind a
// firewall that drops them. Only for programs run by with-silent-name-server.sh, whose private
// resolv.conf names this address (binding port 53 needs the namespace's root).
class SilentNameServer {
  public:
    SilentNameServer() {
        socket_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in address = LoopbackAddress(53);
        bound_ = ::bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    }
    ~SilentNameServer() { ::close(socket_); }

    // Whether the port is ours and the resolver asks it.
    bool Ready() const {
        std::ifstream conf("/etc/resolv.conf");
        std::string line;
        while (std::getline(conf, line)) {
            if (line.rfind("nameserver", 0) == 0) return bound_ && line == "nameserver 127.0.0.1";
        }
        return false;
    }

    // Whether a query arrived within the time-out (it is dropped like every other).
    bool QueryArrived(int timeoutMs = 5000) const {
        pollfd p{socket_, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return false;
        char query[512];
        return ::recv(socket_, query, sizeof query, 0) > 0;
    }

  private:
    int socket_ = -1;
    bool bound_ = false;
};
