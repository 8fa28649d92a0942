/*
 * Supplies the failing base answers of the TCP port, and turns the string and wide opens into
 * calls of the narrow one. That call is virtual, so a platform class that overrides only the
 * narrow open serves the other forms too.
 */
#include "transports/network/KVTcpClientIO.h"

#include "text/KVLocalText.h"

bool KVTcpClientIO::Open(const char*, const char*, uint16_t, unsigned int) {
    return false;
}

bool KVTcpClientIO::Open(const std::string& localAddress, const std::string& address, uint16_t port,
                         unsigned int timeoutMs) {
    return Open(localAddress.c_str(), address.c_str(), port, timeoutMs);
}

bool KVTcpClientIO::Open(const char16_t* localAddress, const char16_t* address, uint16_t port,
                         unsigned int timeoutMs) {
    // Both results own their converted text and must live until the open returns.
    const auto local = WideToLocal(localAddress);
    const auto remote = WideToLocal(address);
    return Open(local.get(), remote.get(), port, timeoutMs);
}

int KVTcpClientIO::Send(const unsigned char*, int) {
    return KV_ERROR_PORT;
}
int KVTcpClientIO::Recv(unsigned char*, int) {
    return KV_ERROR_PORT;
}
bool KVTcpClientIO::SetKeepAlive(bool) {
    return false;
}
bool KVTcpClientIO::SetKeepAliveValues(bool, unsigned int, unsigned int, unsigned int) {
    return false;
}
