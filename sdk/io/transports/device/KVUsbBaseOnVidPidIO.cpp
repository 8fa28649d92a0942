/*
 * Turns a fixed-width id text into two numbers and hands them to the virtual Open, which a
 * platform class overrides.
 */
#include "transports/device/KVUsbBaseOnVidPidIO.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "port/KVOpenError.h"

bool KVUsbBaseOnVidPidIO::Open(const char* idText) {
    if (idText == nullptr || std::strlen(idText) != kIdTextLength) {
        SetOpenError(std::string("Not a USB id text (\"VID:0x04B8,PID:0x0202\"): ") +
                     (idText != nullptr ? idText : ""));
        return false;
    }
    // The digits stand at 4-9 and 15-20, each group with its "0x"; the letters between are
    // not checked.
    const std::string text = idText;
    // For "VID:0x04B8,PID:0x0202" the pieces are "0x04B8" and "0x0202", giving 1208 and 514; a
    // piece without hex digits gives 0.
    const auto vendor = std::strtoul(text.substr(4, 6).c_str(), nullptr, 16);
    const auto product = std::strtoul(text.substr(15, 6).c_str(), nullptr, 16);
    return Open(static_cast<unsigned int>(vendor), static_cast<unsigned int>(product));
}

bool KVUsbBaseOnVidPidIO::Open(unsigned int, unsigned int) {
    return false;
}
