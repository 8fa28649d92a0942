#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>

// 127.0.0.1 with the given port (0: any free port when binding).
inline sockaddr_in LoopbackAddress(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
}
