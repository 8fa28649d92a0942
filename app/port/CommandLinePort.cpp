#include "port/CommandLinePort.h"

#include "port/PortKinds.h"

namespace {

// "TARGET[:NUMBER]": the number after the last colon, when there is one and it is a number in
// [1, highest]; the whole text otherwise.
bool splitNumber(const QString& text, int fallback, int highest, QString* target, int* number) {
    const int colon = text.lastIndexOf(':');
    *target = text;
    *number = fallback;
    if (colon < 0) return true;
    bool ok = false;
    const int value = text.mid(colon + 1).toInt(&ok);
    if (!ok || value < 1 || value > highest) return false;
    *target = text.left(colon);
    *number = value;
    return true;
}

QString commandLinePrefixes() {
    QStringList prefixes;
    for (const PortKind& kind : portKinds()) {
        if (kind.commandLine) prefixes << QString(kind.name) + ':';
    }
    const QString last = prefixes.takeLast();
    return prefixes.join(", ") + " or " + last;
}

}  // namespace

std::optional<CommandLinePort> parseCommandLinePort(const QString& text, QString* error) {
    const int colon = text.indexOf(':');
    const QString rest = colon < 0 ? QString() : text.mid(colon + 1);
    CommandLinePort port;
    port.kind = portKindOfCommandLine(text.left(colon));
    if (port.kind == nullptr) {
        *error = QString("\"%1\" names no port kind: use %2").arg(text, commandLinePrefixes());
        return std::nullopt;
    }
    port.target = rest;
    if (port.kind->highestNumber > 0 &&
        !splitNumber(rest, port.kind->defaultNumber, port.kind->highestNumber, &port.target,
                     &port.number)) {
        *error = QString("\"%1\" ends with no usable port number or baud rate").arg(text);
        return std::nullopt;
    }
    if (port.target.isEmpty()) {
        *error = QString("\"%1\" names no host, device, file or queue").arg(text);
        return std::nullopt;
    }
    return port;
}
