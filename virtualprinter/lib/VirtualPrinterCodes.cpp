// The virtual printer's barcodes, QR codes and PDF417.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "CommandFields.h"
#include "SymbolPainter.h"
#include "VirtualPrinter.h"

using namespace CommandFields;

// ---- Barcodes and 2D codes -----------------------------------------------------------------

namespace {

// A number of dots as it is written, thousands apart: "1 064".
std::string Dots(int dots) {
    std::string digits = std::to_string(dots);
    for (int at = int(digits.size()) - 3; at > 0; at -= 3) digits.insert(size_t(at), " ");
    return digits;
}

}  // namespace

// A printer leaves out a symbol it cannot print whole rather than print it cut off at the edge,
// where no scanner could read it.
bool VirtualPrinter::SymbolPrints(const MonoCanvas& symbol, const std::string& what,
                                  const std::string& data, std::string error,
                                  const Command& command) {
    if (!symbol.Empty()) error = TooWideReason(symbol.Width());
    if (error.empty()) return true;
    Note(command, "not printed: " + error);
    MarkRefusal(what, data, error);
    return false;
}

// Why a symbol `width` dots wide does not fit where it would go, "" when it fits.
std::string VirtualPrinter::TooWideReason(int width) {
    const int room = RoomAcross();
    if (width <= room) return "";
    const std::string wider = page_.On() ? "wider than the page area: " : "wider than the paper: ";
    std::string from;
    if (page_.On() && page_.X() > 0) from = " right of the position";
    if (!page_.On() && text_.leftMargin > 0) from = " right of the left margin";
    return wider + Dots(width) + " dots of " + Dots(room) + from;
}

void VirtualPrinter::PrintBarcode(int type, const std::string& data, const Command& command) {
    std::string readable, error;
    const MonoCanvas bars = SymbolPainter::Barcode(type, data, codes_.barcode.unit,
                                                   codes_.barcode.height, &readable, &error);
    LogWithData(command, "", data);
    if (!SymbolPrints(bars, SymbolPainter::BarcodeName(type), data, error, command)) return;
    NoteSymbolText(std::string(SymbolPainter::BarcodeName(type)) + " " +
                   (readable.empty() ? data : readable));
    const int textHeight = codes_.barcode.textFont == 0 ? 24 : 18;
    const bool above = codes_.barcode.textPosition & 1;
    const bool below = codes_.barcode.textPosition & 2;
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

void VirtualPrinter::PrintQr(const std::string& data, int version, int level, int moduleSize,
                             const Command& command) {
    std::string error;
    const MonoCanvas code = SymbolPainter::QrCode(data, version, level, moduleSize, &error);
    LogWithData(command, "", data);
    if (!SymbolPrints(code, "QR", data, error, command)) return;
    NoteSymbolText("QR " + data);
    PlaceObject(code, 0);
}

void VirtualPrinter::PrintPdf417(const std::string& data, int columns, int level, int moduleWidth,
                                 int rowHeight, const Command& command) {
    std::string error;
    const MonoCanvas code =
        SymbolPainter::Pdf417(data, columns, codes_.symbols.pdfRows, level, moduleWidth, rowHeight,
                              codes_.symbols.pdfTruncated, &error);
    LogWithData(command, "", data);
    if (!SymbolPrints(code, "PDF417", data, error, command)) return;
    NoteSymbolText("PDF417 " + data);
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
        Log(command, "not made here");
        return;
    }
    switch (function) {
        case 0x43:
            (qr ? codes_.symbols.qrModule : codes_.symbols.pdfModuleWidth) = value;
            break;
        case 0x41:
            if (!qr) codes_.symbols.pdfColumns = value;
            break;
        case 0x42:
            if (!qr) codes_.symbols.pdfRows = value;
            break;
        case 0x44:
            if (!qr) codes_.symbols.pdfRowHeight = value;
            break;
        case 0x46:
            if (!qr) codes_.symbols.pdfTruncated = value & 1;
            break;
        case 0x45:
            if (qr)
                codes_.symbols.qrLevel = std::clamp(DigitOrValue(value), 0, 3);
            else if (command.length > 8)
                codes_.symbols.pdfLevel = DigitOrValue(b[8]);
            break;
        case 0x50:
            (qr ? codes_.symbols.qrData : codes_.symbols.pdfData) = stored;
            break;
        case 0x51: {
            if (qr) {
                PrintQr(codes_.symbols.qrData, 0, codes_.symbols.qrLevel, codes_.symbols.qrModule,
                        command);
            } else {
                PrintPdf417(codes_.symbols.pdfData, codes_.symbols.pdfColumns,
                            codes_.symbols.pdfLevel, codes_.symbols.pdfModuleWidth,
                            codes_.symbols.pdfModuleWidth * codes_.symbols.pdfRowHeight, command);
            }
            return;
        }
        default:
            break;
    }
    Log(command, "");
}

void VirtualPrinter::OnBarcodeUnitWidth(const Command& command) {
    const uint8_t* b = command.bytes;
    codes_.barcode.unit = std::max<int>(1, b[2]);
    Log(command, "");
}

void VirtualPrinter::OnBarcodeHeight(const Command& command) {
    const uint8_t* b = command.bytes;
    codes_.barcode.height = std::max<int>(1, b[2]);
    Log(command, "");
}

void VirtualPrinter::OnBarcodeTextPosition(const Command& command) {
    const uint8_t* b = command.bytes;
    codes_.barcode.textPosition = DigitOrValue(b[2]) & 3;
    Log(command, "");
}

void VirtualPrinter::OnBarcodeTextFont(const Command& command) {
    const uint8_t* b = command.bytes;
    codes_.barcode.textFont = DigitOrValue(b[2]) & 1;
    Log(command, "");
}

void VirtualPrinter::OnBarcode(const Command& command) {
    const uint8_t* b = command.bytes;
    // Types 0 to 6 carry data from byte 3 on, ended by a zero byte; the others have one more byte
    // before the data, which starts at byte 4.
    const bool terminated = b[2] <= 6;
    const size_t start = terminated ? 3 : 4;
    // The closing zero is dropped only if it is there. Type 2 with 13 digits and a zero is 17
    // bytes long, so data runs from 3 up to 16 and yields the 13 digits.
    const size_t end =
        terminated && b[command.length - 1] == 0 ? command.length - 1 : command.length;
    PrintBarcode(b[2], std::string(reinterpret_cast<const char*>(b) + start, end - start), command);
}

void VirtualPrinter::OnQrByVersion(const Command& command) {
    const uint8_t* b = command.bytes;
    // The level comes either as a character counted from '0' or as a plain number counted from 1,
    // so '2' gives 2 but plain 2 gives 1. Plain 0 and 1 both give 0, and the call below caps the
    // result at 3.
    const int level = b[4] >= 0x30 ? b[4] - 0x30 : std::max(0, b[4] - 1);
    PrintQr(std::string(reinterpret_cast<const char*>(b) + 7, command.length - 7), b[3],
            std::min(level, 3), codes_.symbols.qrModule, command);
}

// GS Z n chooses what ESC Z prints: PDF417 (0) or QR code (2), the numbers the printers' manuals
// give; the others (Data Matrix …) are remembered so that ESC Z can say what it skipped.
void VirtualPrinter::OnSymbolSelect(const Command& command) {
    codes_.symbols.selected = command.bytes[2];
    Log(command, "");
}

// ESC Z m n k dL dH data prints the symbol GS Z chose. For QR code m is the version (0
// automatic), n the error correction level (L, M, Q, H, or 0-3) and k the module size; for
// PDF417 m is the number of columns, n the error correction level and k the rows' height in
// modules.
void VirtualPrinter::OnSymbolPrint(const Command& command) {
    const uint8_t* b = command.bytes;
    const std::string data(reinterpret_cast<const char*>(b) + 7, command.length - 7);
    if (codes_.symbols.selected == CodeSettings::kSymbolQr) {
        const char* levels = "LMQH";
        const char* letter = std::strchr(levels, b[3]);
        const int level =
            letter != nullptr && b[3] != 0 ? int(letter - levels) : std::min(DigitOrValue(b[3]), 3);
        PrintQr(data, std::min<int>(b[2], 40), level, std::max<int>(1, b[4]), command);
    } else if (codes_.symbols.selected == CodeSettings::kSymbolPdf417) {
        const int moduleWidth = codes_.symbols.pdfModuleWidth;
        PrintPdf417(data, b[2], b[3], moduleWidth, moduleWidth * std::max<int>(1, b[4]), command);
    } else {
        Log(command, "not made here, skipped");
    }
}

void VirtualPrinter::OnDoubleQr(const Command& command) {
    const uint8_t* b = command.bytes;
    Log(command, "");
    MonoCanvas row(paperWidth_, 0);
    size_t at = 4;
    for (int code = 0; code < b[2]; ++code) {
        const int x = BigWord(b + at);
        const size_t length = size_t(BigWord(b + at + 2));
        const int level = b[at + 4] >= 0x30 ? b[at + 4] - 0x30 : std::max(0, b[at + 4] - 1);
        const std::string data(reinterpret_cast<const char*>(b) + at + 6, length);
        std::string error;
        const MonoCanvas qr =
            SymbolPainter::QrCode(data, b[at + 5], std::min(level, 3), b[3], &error);
        if (qr.Empty()) Note(command, "code " + std::to_string(code + 1) + ": " + error);
        if (!qr.Empty()) NoteSymbolText("QR " + data);
        // A refused code's mark stays clear of the code to its right.
        const int nextX = code + 1 < b[2] ? BigWord(b + at + 6 + length) : 0;
        const int right = nextX > x ? nextX : paperWidth_;
        const MonoCanvas drawn = qr.Empty() ? RefusalMark("QR", data, error, right - x) : qr;
        row.GrowTo(drawn.Height());
        row.Draw(drawn, x, 0);
        at += 6 + length;
    }
    if (!row.Empty()) {
        const int savedAlignment = text_.alignment;
        text_.alignment = 0;  // the record places its codes itself
        PlaceObject(row, 0);
        text_.alignment = savedAlignment;
    }
}
