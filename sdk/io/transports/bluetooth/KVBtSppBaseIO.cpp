/*
 * Reduces the narrow, string and wide forms of Open to the one taking two C strings, which refuses
 * here. Accepting runs Listen, Accept and Close on the caller's listener in that order, and the
 * wide form wraps the narrow one.
 */
#include "transports/bluetooth/KVBtSppBaseIO.h"

#include "text/KVLocalText.h"
#include "transports/bluetooth/KVBtSppServerSocket.h"

namespace {
// Six pairs of hex digits with five colons make 17 characters, and the terminator makes 18.
constexpr size_t kAddressLength = 18;
}

bool KVBtSppBaseIO::Open(const char* address) {
    return Open(address, KVBtSppServerSocket::kSerialPortServiceId);
}

bool KVBtSppBaseIO::Open(const char*, const char*) {
    return false;
}

bool KVBtSppBaseIO::Open(const std::string& address, const std::string& serviceId) {
    return Open(address.c_str(), serviceId.c_str());
}

bool KVBtSppBaseIO::Open(const char16_t* address, const char16_t* serviceId) {
    const auto localAddress = WideToLocal(address);
    const auto localService = WideToLocal(serviceId);
    return Open(localAddress.get(), localService.get());
}

bool KVBtSppBaseIO::OpenByAccept(KVBtSppServerSocket& listener, unsigned int timeoutMs,
                                 char* addressOut) {
    if (!listener.Listen(KVBtSppServerSocket::kSerialPortServiceId)) return false;
    const bool accepted = listener.Accept(timeoutMs, *this, addressOut);
    // Closed whether or not a device came; only a failed Listen returns earlier.
    listener.Close();
    return accepted;
}

bool KVBtSppBaseIO::OpenByAccept(KVBtSppServerSocket& listener, unsigned int timeoutMs,
                                 char16_t* addressOut) {
    char narrow[kAddressLength] = {};
    const bool accepted = OpenByAccept(listener, timeoutMs, narrow);
    if (accepted) {
        // Copies all 18 units, terminator included; on failure the caller's buffer stays
        // untouched.
        for (size_t i = 0; i < kAddressLength; ++i)
            addressOut[i] = static_cast<char16_t>(narrow[i]);
    }
    return accepted;
}
