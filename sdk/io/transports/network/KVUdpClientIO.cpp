/*
 * Supplies the base answers of the UDP port: the narrow opens, the transfers and the broadcast
 * switch fail. The string and wide forms of both opens convert their text and call the narrow form
 * of the same name, which is virtual, so a platform class needs to override just that one.
 */
#include "transports/network/KVUdpClientIO.h"

#include "text/KVLocalText.h"

bool KVUdpClientIO::Open(const char*, uint16_t, const char*, uint16_t) {
    return false;
}

bool KVUdpClientIO::Open(const std::string& localAddress, uint16_t localPort,
                         const std::string& remoteAddress, uint16_t remotePort) {
    return Open(localAddress.c_str(), localPort, remoteAddress.c_str(), remotePort);
}

bool KVUdpClientIO::Open(const char16_t* localAddress, uint16_t localPort,
                         const char16_t* remoteAddress, uint16_t remotePort) {
    // The converted texts are kept in locals because the narrow open gets bare pointers into them.
    const auto local = WideToLocal(localAddress);
    const auto remote = WideToLocal(remoteAddress);
    return Open(local.get(), localPort, remote.get(), remotePort);
}

bool KVUdpClientIO::OpenWithoutReader(const char*, uint16_t, const char*, uint16_t) {
    return false;
}

bool KVUdpClientIO::OpenWithoutReader(const std::string& localAddress, uint16_t localPort,
                                      const std::string& remoteAddress, uint16_t remotePort) {
    return OpenWithoutReader(localAddress.c_str(), localPort, remoteAddress.c_str(), remotePort);
}

bool KVUdpClientIO::OpenWithoutReader(const char16_t* localAddress, uint16_t localPort,
                                      const char16_t* remoteAddress, uint16_t remotePort) {
    const auto local = WideToLocal(localAddress);
    const auto remote = WideToLocal(remoteAddress);
    return OpenWithoutReader(local.get(), localPort, remote.get(), remotePort);
}

int KVUdpClientIO::SendTo(const unsigned char*, int, uint32_t, uint16_t) {
    return KV_ERROR_PORT;
}
int KVUdpClientIO::RecvFrom(unsigned char*, int, uint32_t*, uint16_t*, bool* arrived) {
    // Cleared even though the call fails, so a caller that looks at the flag before the result
    // finds no datagram.
    if (arrived != nullptr) *arrived = false;
    return KV_ERROR_PORT;
}
bool KVUdpClientIO::SetBroadcast(bool) {
    return false;
}
