#pragma once

#include <QStringList>

#include "KVIOPortConfiguration.h"

namespace Ui {
class Widget;
}

// The port choice of the window: the ports its lists offer, read from the SDK's port lists, and
// the configuration the form's choice describes.

QStringList serialPortNames();
QStringList parallelPortNames();
QStringList printerQueueNames();
// USB printers by vendor and product id, then by device path.
QStringList usbPrinterNames();
// USB printers by vendor and product id only.
QStringList usbPrinterIds();

// The checked port kind with that kind's parameters from the form; names are copied in the
// locale's encoding, cut to their fields.
KVIOPortConfiguration portConfigurationOf(const Ui::Widget& ui);
