#pragma once

#include <fstream>
#include <string>

#include "LoopbackUdpPeer.h"

// A name server on 127.0.0.1:53 that takes every query and never answers, as one behind a
// firewall that drops them. Only for programs run by with-silent-name-server.sh, whose private
// resolv.conf names this address (binding port 53 needs the namespace's root).
class SilentNameServer {
  public:
    // Whether the port is ours and the resolver asks it.
    bool Ready() const {
        std::ifstream conf("/etc/resolv.conf");
        std::string line;
        while (std::getline(conf, line)) {
            if (line.rfind("nameserver", 0) == 0) {
                return server_.Port() == 53 && line == "nameserver 127.0.0.1";
            }
        }
        return false;
    }

    // Whether a query arrived within the time-out (it is dropped like every other).
    bool QueryArrived(int timeoutMs = 5000) const {
        return !server_.Receive(nullptr, timeoutMs).empty();
    }

  private:
    LoopbackUdpPeer server_{53};
};
