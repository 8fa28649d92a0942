/*
 * Brings the Listen forms down to the one taking a C string, which refuses as Accept does; Close
 * therefore has nothing to release.
 */
#include "transports/bluetooth/KVBtSppServerSocket.h"

#include "text/KVLocalText.h"

bool KVBtSppServerSocket::Listen() {
    return Listen(kSerialPortServiceId);
}
bool KVBtSppServerSocket::Listen(const char*) {
    return false;
}
bool KVBtSppServerSocket::Listen(const std::string& serviceId) {
    return Listen(serviceId.c_str());
}
bool KVBtSppServerSocket::Listen(const char16_t* serviceId) {
    // The converted text lives in this local until the inner call returns.
    const auto local = WideToLocal(serviceId);
    return Listen(local.get());
}
void KVBtSppServerSocket::Close() {}
bool KVBtSppServerSocket::Accept(unsigned int, KVBtSppBaseIO&, char*) {
    return false;
}
