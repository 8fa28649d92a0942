/*
 * Tells which of four error bits a printer's last status has set, and names a port's kind from its
 * parsed name.
 */
#include "PrinterReading.h"

#include "AnswerBits.h"
#include "kvsdk.h"

const std::array<ErrorKind, 4> kErrorKinds = {{
    {"cutter", StatusAnswer::kCutterError},
    {"unrecoverable", StatusAnswer::kUnrecoverableError},
    {"auto-recoverable", StatusAnswer::kSelfClearingError},
    {"mechanical", StatusAnswer::kMechanicalError},
}};

bool HasError(const PrinterReading& reading, const ErrorKind& kind) {
    // Index 2 is the answer to DLE EOT 3, as the bytes start with DLE EOT 1.
    return reading.conditionKnown && (reading.statusBytes[2] & kind.bit) != 0;
}

std::string PrinterReading::PortKindOf(const std::string& port) {
    KVPortNameParts parts{};
    // A name that does not parse gives "unknown", as does a kind without a word below.
    if (Port_ParseName(port.c_str(), &parts) != 1) return "unknown";
    switch (parts.kind) {
        case KV_PORT_TCP:
            return "tcp";
        case KV_PORT_COM:
            return "com";
        case KV_PORT_USB:
            return "usb";
        case KV_PORT_USB_ID:
            return "usbid";
        case KV_PORT_LPT:
            return "lpt";
        case KV_PORT_FILE:
            return "file";
        case KV_PORT_PRN:
            return "prn";
        default:
            return "unknown";
    }
}
