// The virtual printer's barcodes, QR codes and PDF417.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CommandFields.h"
#include "SymbolPainter.h"
#include "VirtualPrinter.h"

using namespace CommandFields;

// ---- Barcodes and 2D codes -----------------------------------------------------------------

void VirtualPrinter::PrintBarcode(int type, const std::string& data, const Command& command) {
    std::string readable, error;
    const MonoCanvas bars =
        SymbolPainter::Barcode(type, data, barcode_.unit, barcode_.height, &readable, &error);
    Log(command, std::string(SymbolPainter::BarcodeName(type)) + " " +
                     Quoted(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
    if (bars.Empty()) {
        Note(command, "not printed: " + error);
        return;
    }
    NoteSymbolText(std::string(SymbolPainter::BarcodeName(type)) + " " +
                   (readable.empty() ? data : readable));
    const int textHeight = barcode_.textFont == 0 ? 24 : 18;
    const bool above = barcode_.textPosition & 1;
    const bool below = barcode_.textPosition & 2;
    const int textWidth = int(TextDecoder::Utf8CodePoints(readable).size()) * (textHeight / 2);
    MonoCanvas block(std::max(bars.Width(), textWidth),
                     bars.Height() + (above ? textHeight : 0) + (below ? textHeight : 0));
    const int barsTop = above ? textHeight : 0;
    block.Draw(bars, (block.Width() - bars.Width()) / 2, barsTop);
    const int textX = (block.Width() - textWidth) / 2;
    if (above) DrawTextRun(&block, textX, 0, readable, textHeight);
    if (below) DrawTextRun(&block, textX, barsTop + bars.Height(), readable, textHeight);
    PlaceObject(block, barsTop + bars.Height() - 1);
}

void VirtualPrinter::PrintQr(const std::string& data, int version, int level,
                             const Command& command) {
    std::string error;
    const MonoCanvas code = SymbolPainter::QrCode(data, version, level, symbols_.qrModule, &error);
    Log(command, "QR version " + std::to_string(version) + " level " + "LMQH"[level & 3] + " " +
                     Quoted(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
    if (code.Empty()) {
        Note(command, "not printed: " + error);
        return;
    }
    NoteSymbolText("QR " + data);
    PlaceObject(code, 0);
}

// The QR and PDF417 functions of GS ( k: settings, store the data, print it.
void VirtualPrinter::OnSymbolFunction(const Command& command) {
    const uint8_t* b = command.bytes;
    if (command.length < 7) {
        Log(command, "too short");
        return;
    }
    const uint8_t symbol = b[5], function = b[6];
    const uint8_t value = command.length > 7 ? b[7] : 0;
    const std::string stored(reinterpret_cast<const char*>(b) + std::min<size_t>(8, command.length),
                             command.length - std::min<size_t>(8, command.length));
    const bool qr = symbol == 0x31;
    if (symbol != 0x30 && !qr) {
        Log(command, "unknown symbol");
        return;
    }
    switch (function) {
        case 0x43:
            (qr ? symbols_.qrModule : symbols_.pdfModuleWidth) = value;
            break;
        case 0x41:
            if (!qr) symbols_.pdfColumns = value;
            break;
        case 0x42:
            if (!qr) symbols_.pdfRows = value;
            break;
        case 0x44:
            if (!qr) symbols_.pdfRowHeight = value;
            break;
        case 0x46:
            if (!qr) symbols_.pdfTruncated = value & 1;
            break;
        case 0x45:
            if (qr)
                symbols_.qrLevel = std::clamp(DigitOrValue(value), 0, 3);
            else if (command.length > 8)
                symbols_.pdfLevel = DigitOrValue(b[8]);
            break;
        case 0x50:
            (qr ? symbols_.qrData : symbols_.pdfData) = stored;
            break;
        case 0x51: {
            if (qr) {
                PrintQr(symbols_.qrData, 0, symbols_.qrLevel, command);
                return;
            }
            std::string error;
            const MonoCanvas code = SymbolPainter::Pdf417(
                symbols_.pdfData, symbols_.pdfColumns, symbols_.pdfRows, symbols_.pdfLevel,
                symbols_.pdfModuleWidth, symbols_.pdfModuleWidth * symbols_.pdfRowHeight,
                symbols_.pdfTruncated, &error);
            Log(command,
                "PDF417 " + Quoted(reinterpret_cast<const uint8_t*>(symbols_.pdfData.data()),
                                   symbols_.pdfData.size()));
            if (code.Empty()) {
                Note(command, "not printed: " + error);
            } else {
                NoteSymbolText("PDF417 " + symbols_.pdfData);
                PlaceObject(code, 0);
            }
            return;
        }
        default:
            break;
    }
    Log(command, std::string(qr ? "QR" : "PDF417") + " function " + std::to_string(function));
}

void VirtualPrinter::OnBarcodeUnitWidth(const Command& command) {
    const uint8_t* b = command.bytes;
    barcode_.unit = std::max<int>(1, b[2]);
    Log(command, std::to_string(b[2]));
}

void VirtualPrinter::OnBarcodeHeight(const Command& command) {
    const uint8_t* b = command.bytes;
    barcode_.height = std::max<int>(1, b[2]);
    Log(command, std::to_string(b[2]));
}

void VirtualPrinter::OnBarcodeTextPosition(const Command& command) {
    const uint8_t* b = command.bytes;
    barcode_.textPosition = DigitOrValue(b[2]) & 3;
    Log(command, std::to_string(b[2]));
}

void VirtualPrinter::OnBarcodeTextFont(const Command& command) {
    const uint8_t* b = command.bytes;
    barcode_.textFont = DigitOrValue(b[2]) & 1;
    Log(command, std::to_string(b[2]));
}

void VirtualPrinter::OnBarcode(const Command& command) {
    const uint8_t* b = command.bytes;
    const bool terminated = b[2] <= 6;
    const size_t start = terminated ? 3 : 4;
    const size_t end =
        terminated && b[command.length - 1] == 0 ? command.length - 1 : command.length;
    PrintBarcode(b[2], std::string(reinterpret_cast<const char*>(b) + start, end - start), command);
}

void VirtualPrinter::OnQrByVersion(const Command& command) {
    const uint8_t* b = command.bytes;
    const int level = b[4] >= 0x30 ? b[4] - 0x30 : std::max(0, b[4] - 1);
    PrintQr(std::string(reinterpret_cast<const char*>(b) + 7, command.length - 7), b[3],
            std::min(level, 3), command);
}

void VirtualPrinter::OnDoubleQr(const Command& command) {
    const uint8_t* b = command.bytes;
    Log(command, std::to_string(b[2]) + " codes, module " + std::to_string(b[3]));
    MonoCanvas row(paperWidth_, 0);
    size_t at = 4;
    for (int code = 0; code < b[2]; ++code) {
        const int x = BigWord(b + at);
        const size_t length = size_t(BigWord(b + at + 2));
        const int level = b[at + 4] >= 0x30 ? b[at + 4] - 0x30 : std::max(0, b[at + 4] - 1);
        std::string error;
        const MonoCanvas qr =
            SymbolPainter::QrCode(std::string(reinterpret_cast<const char*>(b) + at + 6, length),
                                  b[at + 5], std::min(level, 3), b[3], &error);
        if (qr.Empty()) Note(command, "code " + std::to_string(code + 1) + ": " + error);
        if (!qr.Empty())
            NoteSymbolText("QR " + std::string(reinterpret_cast<const char*>(b) + at + 6, length));
        row.GrowTo(qr.Height());
        row.Draw(qr, x, 0);
        at += 6 + length;
    }
    if (!row.Empty()) {
        const int savedAlignment = alignment_;
        alignment_ = 0;  // the record places its codes itself
        PlaceObject(row, 0);
        alignment_ = savedAlignment;
    }
}
