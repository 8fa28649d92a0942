#pragma once

#include <QString>
#include <optional>

struct PortKind;

// A port named on the command line: "tcp:HOST[:PORT]", "com:DEVICE[:BAUD]", "usb:PATH" (a device
// path or the "VID:0x…,PID:0x…" id text), "lpt:PATH", "file:PATH" or "prn:QUEUE"; the kinds and
// their numbers are those of the port-kind table.
struct CommandLinePort {
    const PortKind* kind = nullptr;
    QString target;  // host, device, path or queue
    int number = 0;  // TCP port (default 9100) or baud rate (default 115200); 0 for the others
};

// The port the text names, or nothing with `error` saying what is wrong with it.
std::optional<CommandLinePort> parseCommandLinePort(const QString& text, QString* error);
