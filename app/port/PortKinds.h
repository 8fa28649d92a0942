#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "kvsdk.h"
#include "port/KVIOPortConfiguration.h"

// One form control that describes a port of a kind, named as in the window's form. Its text
// (for a combo box of fixed names, the chosen index) goes into the port's configuration and is
// what the settings keep of the kind's last opened port.
struct PortField {
    const char* widget;
    const char* settingsKey;
    bool byIndex = false;
};

// Everything the tool knows about one kind of port, in one row: how the build enables it, its
// part of the form, its command-line form, how the form's texts make its configuration, how it
// opens and where the settings keep it. The form is named by object names, so the table needs no
// window and serves the printer session's opening too.
struct PortKind {
    // The tag in ENABLED_PORT_KINDS and DEFAULT_PORT_KIND; empty for a kind shown with another.
    const char* tag;
    KVIOPortConfiguration::PortType type;
    // The command-line prefix ("tcp" in "tcp:HOST:PORT") and the name the window shows the
    // port by; a kind the command line does not offer has an empty `commandLine`.
    const char* name;
    bool commandLine;
    const char* radio;
    // Shown and hidden with the radio button.
    std::vector<const char*> controls;
    // The first field is the command line's target; a kind with a number after it (a TCP port,
    // a baud rate) has it second, with its default and highest value; highestNumber is 0 when
    // the kind takes none.
    std::vector<PortField> fields;
    int defaultNumber;
    int highestNumber;
    // The configuration the fields' texts describe, in the order of `fields`. The command line
    // gives only the first one or two: the rest take the form's defaults.
    void (*configure)(const QStringList& texts, KVIOPortConfiguration& port);
    // The ports of this kind the machine has, offered in the first field (a combo box), read
    // again when the operator presses it; null when the kind has no list.
    QStringList (*list)();
    // Opens the configured port on the calling thread; `listenedAddress` (30 bytes) receives the
    // address of a Bluetooth device that connected to a listening port.
    KVPrinterHandle* (*open)(const KVIOPortConfiguration& port, char* listenedAddress);
};

const std::vector<PortKind>& portKinds();
// The kind of a configuration, the kind the command line names by its prefix (any case), the
// kind of a name; null when there is none.
const PortKind* portKindOfType(int type);
const PortKind* portKindOfCommandLine(const QString& prefix);
const PortKind* portKindNamed(const QString& name);
// The text names a USB printer by its ids ("VID:0x04B8,PID:0x0202") rather than by its device
// path: no path starts with "VID:".
bool isUsbIdText(const QString& text);
// The port as the window names it: "tcp:127.0.0.1:9100", "com:/dev/ttyUSB0:9600", "usb:PATH".
QString portDescription(const PortKind& kind, const QStringList& texts);
