/*
 * Gives the shared socket operations their refusing defaults. The string and wide forms of Bind
 * pass on to the virtual C string form, so a platform class needs to override only that one.
 */
#include "transports/network/KVSocketIO.h"

#include "text/KVLocalText.h"

bool KVSocketIO::Bind(const char*, uint16_t) {
    return false;
}
bool KVSocketIO::Bind(const std::string& address, uint16_t port) {
    return Bind(address.c_str(), port);
}
bool KVSocketIO::Bind(const char16_t* address, uint16_t port) {
    const auto local = WideToLocal(address);
    // A null conversion result is refused here and does not reach the narrow Bind.
    return local != nullptr && Bind(local.get(), port);
}
bool KVSocketIO::SetLinger(bool, uint16_t) {
    return false;
}
bool KVSocketIO::SetReuseAddress(bool) {
    return false;
}
bool KVSocketIO::SetSendBufferSize(int) {
    return false;
}
bool KVSocketIO::SetReceiveBufferSize(int) {
    return false;
}
bool KVSocketIO::SetReceiveTimeout(unsigned int) {
    return false;
}
bool KVSocketIO::SetSendTimeout(unsigned int) {
    return false;
}
