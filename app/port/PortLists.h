#pragma once

#include <QStringList>

// The ports the window's lists offer, read from the SDK's port lists.

QStringList serialPortNames();
QStringList parallelPortNames();
QStringList printerQueueNames();
// USB printers by vendor and product id, then by device path.
QStringList usbPrinterNames();
// USB printers by device path only.
QStringList usbPrinterPaths();
// USB printers by vendor and product id only.
QStringList usbPrinterIds();
