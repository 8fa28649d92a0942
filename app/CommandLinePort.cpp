/*
 * Turns a port given as text, such as "com:COM3:9600", into a CommandLinePort, or into an error
 * message when the text cannot be used. The first colon ends the kind, which picks the branch; for
 * tcp and com, splitNumber() then takes a number off the end. `*error` is written only when no
 * port is returned.
 */
#include "CommandLinePort.h"

namespace {

constexpr int kDefaultTcpPort = 9100;
constexpr int kDefaultBaudRate = 115200;

// "TARGET[:NUMBER]": the number after the last colon, when there is one and it is a number in
// [1, highest]; the whole text otherwise.
bool splitNumber(const QString& text, int fallback, int highest, QString* target, int* number) {
    const int colon = text.lastIndexOf(':');
    *target = text;
    *number = fallback;
    // A missing number gives the fallback, but a bad one is refused: for tcp, "host" yields 9100,
    // while "host:" and "host:70000" fail.
    if (colon < 0) return true;
    bool ok = false;
    const int value = text.mid(colon + 1).toInt(&ok);
    if (!ok || value < 1 || value > highest) return false;
    *target = text.left(colon);
    *number = value;
    return true;
}

}  // namespace

std::optional<CommandLinePort> parseCommandLinePort(const QString& text, QString* error) {
    const int colon = text.indexOf(':');
    // left(-1) returns the whole text, so "usb" without a colon is still a known kind and is
    // refused further down for its empty target.
    const QString kind = text.left(colon).toLower();
    const QString rest = colon < 0 ? QString() : text.mid(colon + 1);
    CommandLinePort port;
    bool numberOk = true;
    if (kind == "tcp") {
        port.kind = CommandLinePort::Tcp;
        numberOk = splitNumber(rest, kDefaultTcpPort, 65535, &port.target, &port.number);
    } else if (kind == "com") {
        port.kind = CommandLinePort::Com;
        numberOk = splitNumber(rest, kDefaultBaudRate, 4000000, &port.target, &port.number);
    } else if (kind == "usb" || kind == "lpt" || kind == "file" || kind == "prn") {
        port.kind = kind == "usb"    ? CommandLinePort::Usb
                    : kind == "lpt"  ? CommandLinePort::Lpt
                    : kind == "file" ? CommandLinePort::File
                                     : CommandLinePort::Prn;
        // Taken whole, so "file:C:\out.prn" keeps its drive colon.
        port.target = rest;
    } else {
        *error = QString("\"%1\" names no port kind: use tcp:, com:, usb:, lpt:, file: or prn:")
                     .arg(text);
        return std::nullopt;
    }
    if (!numberOk) {
        *error = QString("\"%1\" ends with no usable port number or baud rate").arg(text);
        return std::nullopt;
    }
    if (port.target.isEmpty()) {
        *error = QString("\"%1\" names no host, device, file or queue").arg(text);
        return std::nullopt;
    }
    return port;
}
