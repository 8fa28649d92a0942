#pragma once

#include <QByteArray>
#include <QString>

#include "session/PrintOutcome.h"

// Prints a QR code: module size = sizeIndex + 1 (1-8 dots), error correction = levelIndex + 1
// (L, M, Q, H), the text as UTF-8; then three line feeds.
// Why the printer will not print the text as a QR code at the level of `levelIndex` (it does not
// fit even the largest version); empty when it will.
QString qrCodeRefusal(int levelIndex, const QByteArray& text);

PrintOutcome printQRCode(KVPrinterHandle* handle, int sizeIndex, int levelIndex,
                         const QByteArray& text);
