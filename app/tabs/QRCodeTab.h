#pragma once

#include <QByteArray>

#include "PrintOutcome.h"

// Prints a QR code: module size = sizeIndex + 1 (1-8 dots), error correction = levelIndex + 1
// (L, M, Q, H), the text as UTF-8; then three line feeds.
PrintOutcome printQRCode(KVPrinterHandle* handle, int sizeIndex, int levelIndex,
                         const QByteArray& text);
