/*
 * Computes how many modules wide a barcode or QR code comes out, without printing it. A barcode
 * type is first mapped to a symbology, which then takes a fixed width, a formula or a trial
 * encoding with zint; QR codes are encoded with libqrencode. A result of 0 means that no width
 * could be determined.
 */
#include "SymbolModuleCount.h"

#include <qrencode.h>
#include <zint.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// The order is load-bearing: SymbologyOf returns these values by arithmetic, so type 69 becomes 4,
// kCode39.
enum Symbology { kUpcA, kUpcE, kEan13, kEan8, kCode39, kItf, kCodabar, kCode93, kCode128 };

// The symbology of a printer type code (65-73) or list index (0-8); -1 for others.
int SymbologyOf(int type) {
    if (type >= 65 && type <= 73) return type - 65;
    if (type >= 0 && type <= 8) return type;
    return -1;
}

int ZintSymbology(int symbology) {
    switch (symbology) {
        case kUpcA:
            return BARCODE_UPCA;
        case kUpcE:
            return BARCODE_UPCE;
        case kCode39:
            return BARCODE_CODE39;
        case kCodabar:
            return BARCODE_CODABAR;
        case kCode93:
            return BARCODE_CODE93;
        // Only kCode128 gets here; GetBarcodeModuleCount settles EAN and ITF before.
        default:
            return BARCODE_CODE128;
    }
}

bool ModuleIsSet(const zint_symbol& symbol, int column) {
    // Modules are packed low bit first: column 10 is bit 2 of byte 1.
    return (symbol.encoded_data[0][column >> 3] >> (column & 7)) & 1;
}

// zint draws wide elements two modules wide; these printers draw them three wide.
int WidthWithWideAsThree(const zint_symbol& symbol) {
    int width = 0;
    for (int column = 0; column < symbol.width;) {
        int run = 1;
        while (column + run < symbol.width &&
               ModuleIsSet(symbol, column + run) == ModuleIsSet(symbol, column)) {
            ++run;
        }
        // Bars and spaces alike: runs of 1, 2, 1 count as 5 instead of 4.
        width += run == 2 ? 3 : run;
        column += run;
    }
    return width;
}

int ZintModuleCount(const char* data, int symbology) {
    std::unique_ptr<zint_symbol, decltype(&ZBarcode_Delete)> symbol(ZBarcode_Create(),
                                                                    &ZBarcode_Delete);
    if (!symbol) return 0;
    symbol->symbology = ZintSymbology(symbology);
    const int result = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data),
                                       static_cast<int>(std::strlen(data)));
    // Codes below ZINT_ERROR are warnings, with which the symbol is still usable.
    if (result >= ZINT_ERROR) return 0;
    const bool wideAsThree = symbology == kCode39 || symbology == kCodabar;
    return wideAsThree ? WidthWithWideAsThree(*symbol) : symbol->width;
}

// Interleaved 2 of 5 drawn with a wide-to-narrow ratio of 2.5, its length padded to even.
int ItfModuleCount(const char* data) {
    const double n = static_cast<double>((std::strlen(data) + 1) / 2 * 2);
    // Each digit has two wide and three narrow elements; start and stop add one wide and six
    // narrow. Five digits are padded to n = 6: 13 * 2.5 + 18 + 6 = 56.5, rounded up to 57.
    return static_cast<int>(std::ceil((2 * n + 1) * 2.5 + 3 * n + 6));
}

}  // namespace

int GetBarcodeModuleCount(const char* data, int type) {
    const int symbology = SymbologyOf(type);
    // The EAN widths do not depend on the data, so they are returned even when `data` is null.
    if (symbology == kEan13) return 97;
    if (symbology == kEan8) return 67;
    if (symbology < 0 || data == nullptr) return 0;
    if (symbology == kItf) return ItfModuleCount(data);
    return ZintModuleCount(data, symbology);
}

int GetQRCodeModuleCount(const char* data, int level) {
    if (data == nullptr || level < 1 || level > 4) return 0;
    // Version 0 lets the library choose the smallest that fits; levels 1-4 map to QRecLevel 0-3, L
    // to H.
    QRcode* code = QRcode_encodeString(data, 0, static_cast<QRecLevel>(level - 1), QR_MODE_8, 1);
    if (code == nullptr) return 0;
    const int width = code->width;
    QRcode_free(code);
    return width;
}
