#include "transports/device/KVUsbBaseOnVidPidIO.h"

#include <string>

#include "port/KVOpenError.h"
#include "port/KVPortName.h"

bool KVUsbBaseOnVidPidIO::Open(const char* idText) {
    unsigned int vendor = 0;
    unsigned int product = 0;
    if (idText == nullptr || !KVPortName::DecodeUsbIdText(idText, &vendor, &product)) {
        SetOpenError(std::string("Not a USB id text (\"VID:0x04B8,PID:0x0202\"): ") +
                     (idText != nullptr ? idText : ""));
        return false;
    }
    return Open(vendor, product);
}

bool KVUsbBaseOnVidPidIO::Open(unsigned int, unsigned int) {
    return false;
}
