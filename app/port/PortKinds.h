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
// part of the form, its port name, how the form's texts make its configuration, how it opens and
// where the settings keep it. The form is named by object names, so the table needs no window and
// serves the printer session's opening too.
struct PortKind {
    // The tag in ENABLED_PORT_KINDS and DEFAULT_PORT_KIND; empty for a kind shown with another.
    const char* tag = "";
    KVIOPortConfiguration::PortType type = KVIOPortConfiguration::kTcp;
    // The prefix of the kind's port names ("tcp" in "tcp:HOST:PORT") and the name the window
    // shows the port by.
    const char* name = "";
    // The SDK's KVPortKind of those names; 0 for a kind that has no port name (Bluetooth).
    int nameKind = 0;
    const char* radio = "";
    // Shown and hidden with the radio button.
    std::vector<const char*> controls;
    // The first field is the port name's target; a kind whose name ends with a number (a TCP
    // port, a baud rate) has that number's field second.
    std::vector<PortField> fields;
    bool numbered = false;
    // The configuration the fields' texts describe, in the order of `fields`. A port name gives
    // only the first one or two: the rest take the form's defaults.
    void (*configure)(const QStringList& texts, KVIOPortConfiguration& port) = nullptr;
    // The ports of this kind the machine has, offered in the first field (a combo box), read
    // again when the operator presses it; null when the kind has no list.
    QStringList (*list)() = nullptr;
    // Opens the configured port on the calling thread; `listenedAddress` (30 bytes) receives the
    // address of a Bluetooth device that connected to a listening port.
    KVPrinterHandle* (*open)(const KVIOPortConfiguration& port, char* listenedAddress) = nullptr;
};

const std::vector<PortKind>& portKinds();
// The kind of a configuration, the kind of the SDK's KVPortKind, the kind of a name; null when
// there is none.
const PortKind* portKindOfType(int type);
const PortKind* portKindOfNameKind(int nameKind);
const PortKind* portKindNamed(const QString& name);
// The port name of the kind's field texts: "tcp:127.0.0.1:9100", "com:/dev/ttyUSB0:9600",
// "usb:PATH"; the window shows the port by it.
QString portDescription(const PortKind& kind, const QStringList& texts);
