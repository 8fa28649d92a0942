/*
 * Builds a sample receipt by printing into a memory port, and repeats a block of bytes into a
 * stream of at least 10 MiB.
 */
#pragma once

#include <QByteArray>
#include <vector>

#include "kvsdk.h"

// Receipts as the SDK writes them, for the benchmarks that send or explain a realistic stream.

constexpr int kTenMegabytes = 10 << 20;

// One receipt as the SDK writes it.
inline QByteArray Receipt() {
    KVPrinterHandle* port = Port_OpenMemory(1 << 20);
    Pos_ResetPrinter(port);
    Pos_SetAlignment(port, 1);
    Pos_SetTextBold(port, 1);
    Pos_PrintTextInUTF8(port, u"Corvanta Café\n");
    Pos_SetTextBold(port, 0);
    Pos_SetAlignment(port, 0);
    for (int line = 0; line < 8; ++line) Pos_PrintTextInUTF8(port, u"1 x Espresso      2.40\n");
    Pos_PrintBarcode(port, 73, "{B012345678");
    Pos_PrintQRCode(port, 4, 1, "https://example.invalid/receipt/42");
    // 384 dots are 48 bytes a line, so 64 lines take 3072 bytes; 0xAA sets every other dot.
    const std::vector<unsigned char> picture(48 * 64, 0xAA);
    Pos_PrintRasterImage(port, picture.data(), static_cast<int>(picture.size()), 384, 64, 48, 64, 1,
                         0, 0);
    Pos_FeedAndHalfCutPaper(port);
    // QByteArray copies the bytes here, before the port that holds them is closed.
    const QByteArray bytes(reinterpret_cast<const char*>(Port_GetMemoryData(port)),
                           Port_GetMemoryLength(port));
    Port_Close(port);
    return bytes;
}

// Adds whole units only, so the end may overshoot: a 3-byte unit gives 10485762 bytes. The unit
// must not be empty, or the loop would not end.
inline QByteArray TenMegabytesOf(const QByteArray& unit) {
    QByteArray stream;
    stream.reserve(kTenMegabytes + unit.size());
    while (stream.size() < kTenMegabytes) stream += unit;
    return stream;
}
