#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "session/PrintOutcome.h"

// The barcode types in the order of the type list (printer type codes 65 to 73), and a sample
// content for each.
QStringList barcodeTypeNames();
QStringList barcodeSamples();

// Prints a barcode of the type at `typeIndex` in the list: unit width as chosen, height 60,
// readable text below in font 0, then three line feeds.
// Why the printer will not print the content as a barcode of the type at `typeIndex` ("EAN13
// takes 12 digits, or 13 with its check digit; this data has 5"); empty when it will.
QString barcodeRefusal(int typeIndex, const QByteArray& content);

PrintOutcome printBarcode(KVPrinterHandle* handle, int typeIndex, int unitWidth,
                          const QByteArray& content);
