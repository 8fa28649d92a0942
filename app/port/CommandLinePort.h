#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "kvsdk.h"

struct PortKind;

// A port named on the command line by a port name, "tcp:HOST[:PORT]", "com:DEVICE[:BAUD]",
// "usb:PATH" (a device path or the "VID:0x…,PID:0x…" id text), "usbid:VID:PID", "lpt:PATH",
// "file:PATH" or "prn:QUEUE", as the SDK reads it (Port_ParseName): its row of the port-kind
// table and the fields the name gives.
struct CommandLinePort {
    const PortKind* kind = nullptr;
    QString target;  // host, device, path, ids or queue
    int number = 0;  // TCP port (default 9100) or baud rate (default 115200); 0 for the others
    // The rest of the SDK's reading: whether the printer is chosen by its USB ids, the ids, the
    // directory a serial name opens below.
    KVPortNameParts parts{};
};

// The port the text names, or nothing with `error` saying what is wrong with it (the SDK's
// reason).
std::optional<CommandLinePort> parseCommandLinePort(const QString& text, QString* error);
// The texts of the kind's fields the name gives: the target, and a numbered kind's number.
QStringList commandLineFieldTexts(const CommandLinePort& port);
// The port's name as the window writes it, defaults filled in: "tcp:printer.local:9100".
QString commandLinePortName(const CommandLinePort& port);
