/*
 * Turns a port name from the command line into its row of the port-kind table and its field texts,
 * and writes it back as the name the window shows. The SDK reads the syntax, then its kind number
 * is looked up in the table. The two later functions dereference port.kind, so they need a port
 * that parsing returned.
 */
#include "port/CommandLinePort.h"

#include <QByteArray>
#include <vector>

#include "port/PortKinds.h"

namespace {

// Why the SDK takes no port from the name.
QString reasonNoPort(const QByteArray& name) {
    const int length = Port_DescribeName(name.constData(), nullptr, 0);
    // The first call's result is taken as a length whatever its sign, so -40 and 40 both make 41
    // bytes, the last for the NUL.
    std::vector<char> reason(static_cast<size_t>(length < 0 ? -length : length) + 1);
    Port_DescribeName(name.constData(), reason.data(), reason.size());
    return QString::fromLocal8Bit(reason.data());
}

}  // namespace

std::optional<CommandLinePort> parseCommandLinePort(const QString& text, QString* error) {
    const QByteArray name = text.toLocal8Bit();
    CommandLinePort port;
    if (Port_ParseName(name.constData(), &port.parts) != 1) {
        *error = reasonNoPort(name);
        return std::nullopt;
    }
    port.kind = portKindOfNameKind(port.parts.kind);
    port.target = QString::fromLocal8Bit(name.mid(static_cast<int>(port.parts.targetStart),
                                                  static_cast<int>(port.parts.targetLength)));
    port.number = static_cast<int>(port.parts.number);
    if (port.kind == nullptr) {
        *error = QString("\"%1\" names a port this tool does not offer").arg(text);
        return std::nullopt;
    }
    return port;
}

QStringList commandLineFieldTexts(const CommandLinePort& port) {
    QStringList texts{port.target};
    if (port.kind->numbered) texts << QString::number(port.number);
    return texts;
}

QString commandLinePortName(const CommandLinePort& port) {
    return portDescription(*port.kind, commandLineFieldTexts(port));
}
