/*
 * Turns SDK port names into device URIs and back. Both directions split at the first colon, carry
 * the port's kind in the scheme, and percent-encode or decode what follows. Port_ParseName has the
 * last word on the port name each way, and an empty string reports failure.
 */
#include "DeviceUri.h"

#include <cstring>

#include "kvsdk.h"

namespace DeviceUri {
namespace {

bool KeptAsItIs(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || std::strchr("-._~:/,@=+", byte) != nullptr;
}

int HexValue(char digit) {
    if (digit >= '0' && digit <= '9') return digit - '0';
    if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
    return -1;
}

// '%' is not among the kept bytes and becomes "%25", so decoding gives back the same text.
std::string Encoded(const std::string& text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    // Unsigned bytes keep the shift and the mask within the 16 digits: a space, 0x20, gives "%20".
    for (unsigned char byte : text) {
        if (KeptAsItIs(byte)) {
            out += static_cast<char>(byte);
        } else {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

bool Decoded(const std::string& text, std::string* out) {
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            *out += text[i];
            continue;
        }
        const int high = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
        // Refuses a cut-off or non-hex escape, and "%00" as well, because the name is passed on as
        // a C string.
        if (high < 0 || low < 0 || (high == 0 && low == 0)) return false;
        *out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

}  // namespace

std::string SchemeOf(const std::string& kind) {
    return kSchemePrefix + kind;
}

std::string FromPortName(const std::string& portName) {
    KVPortNameParts parts;
    const size_t colon = portName.find(':');
    if (colon == std::string::npos || !Port_ParseName(portName.c_str(), &parts)) return {};
    return SchemeOf(portName.substr(0, colon)) + ":" + Encoded(portName.substr(colon + 1));
}

std::string ToPortName(const std::string& uri) {
    const size_t prefixLength = std::strlen(kSchemePrefix);
    const size_t colon = uri.find(':');
    if (uri.compare(0, prefixLength, kSchemePrefix) != 0 || colon == std::string::npos) return {};
    std::string portName = uri.substr(prefixLength, colon + 1 - prefixLength);
    KVPortNameParts parts;
    if (!Decoded(uri.substr(colon + 1), &portName) || !Port_ParseName(portName.c_str(), &parts))
        return {};
    return portName;
}

}  // namespace DeviceUri
