#pragma once

#include <QByteArray>
#include <QStringList>

#include "PrintOutcome.h"

// The barcode types in the order of the type list (printer type codes 65 to 73), and a sample
// content for each.
QStringList barcodeTypeNames();
QStringList barcodeSamples();

// Prints a barcode of the type at `typeIndex` in the list: unit width as chosen, height 60,
// readable text below in font 0, then three line feeds.
PrintOutcome printBarcode(KVPrinterHandle* handle, int typeIndex, int unitWidth,
                          const QByteArray& content);
