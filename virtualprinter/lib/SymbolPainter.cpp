#include "SymbolPainter.h"

#include <qrencode.h>
#include <zint.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// No symbol is drawn larger than this many dots a side: wider than any paper, and a bound on
// the memory a command with huge module sizes can make the printer use.
constexpr int kMaxSide = 4096;

int FittingSize(int size, int modules) {
    return std::clamp(size, 1, std::max(1, kMaxSide / std::max(1, modules)));
}

struct SymbolDeleter {
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using Symbol = std::unique_ptr<zint_symbol, SymbolDeleter>;

bool ModuleIsSet(const zint_symbol& symbol, int row, int column) {
    return (symbol.encoded_data[row][column >> 3] >> (column & 7)) & 1;
}

int TypeIndex(int type) {
    if (type >= 65 && type <= 73) return type - 65;
    if (type >= 0 && type <= 8) return type;
    return -1;
}

// Data with a check digit already in it uses zint's checking variants.
int Symbology(int index, size_t length) {
    switch (index) {
        case 0:
            return length == 12 ? BARCODE_UPCA_CHK : BARCODE_UPCA;
        case 1:
            return length == 8 ? BARCODE_UPCE_CHK : BARCODE_UPCE;
        case 2:
            return length == 13 ? BARCODE_EANX_CHK : BARCODE_EANX;
        case 3:
            return length == 8 ? BARCODE_EANX_CHK : BARCODE_EANX;
        case 4:
            return BARCODE_CODE39;
        case 5:
            return BARCODE_C25INTER;
        case 6:
            return BARCODE_CODABAR;
        case 7:
            return BARCODE_CODE93;
        default:
            return BARCODE_CODE128;
    }
}

// Code 128 data may choose its code set with "{A", "{B" or "{C" and write a brace as "{{"; zint
// chooses code sets itself, so the selectors are dropped.
std::string WithoutCodeSetSelectors(const std::string& data) {
    std::string plain;
    for (size_t i = 0; i < data.size(); ++i) {
        if (data[i] == '{' && i + 1 < data.size()) {
            const char next = data[i + 1];
            if (next == 'A' || next == 'B' || next == 'C') {
                ++i;
                continue;
            }
            if (next == '{') ++i;
        }
        plain += data[i];
    }
    return plain;
}

MonoCanvas ModuleRows(const zint_symbol& symbol, int unit, const int* rowHeights) {
    int height = 0;
    for (int row = 0; row < symbol.rows; ++row) height += rowHeights[row];
    MonoCanvas canvas(symbol.width * unit, height);
    int top = 0;
    for (int row = 0; row < symbol.rows; ++row) {
        for (int column = 0; column < symbol.width; ++column) {
            if (!ModuleIsSet(symbol, row, column)) continue;
            canvas.FillRect(column * unit, top, (column + 1) * unit - 1, top + rowHeights[row] - 1,
                            true);
        }
        top += rowHeights[row];
    }
    return canvas;
}

}  // namespace

const char* SymbolPainter::BarcodeName(int type) {
    static const char* const names[] = {"UPC-A", "UPC-E",   "EAN13",  "EAN8",   "CODE39",
                                        "ITF",   "CODABAR", "CODE93", "CODE128"};
    const int index = TypeIndex(type);
    return index < 0 ? "" : names[index];
}

MonoCanvas SymbolPainter::Barcode(int type, const std::string& data, int unit, int height,
                                  std::string* readable, std::string* error) {
    const int index = TypeIndex(type);
    if (index < 0) {
        *error = "unknown barcode type " + std::to_string(type);
        return {};
    }
    const std::string content = index == 8 ? WithoutCodeSetSelectors(data) : data;
    Symbol symbol(ZBarcode_Create());
    symbol->symbology = Symbology(index, content.size());
    symbol->show_hrt = 1;
    const int result = ZBarcode_Encode(
        symbol.get(), reinterpret_cast<const unsigned char*>(content.data()), int(content.size()));
    if (result >= ZINT_ERROR || symbol->rows < 1) {
        *error = symbol->errtxt;
        return {};
    }
    *readable = reinterpret_cast<const char*>(symbol->text);
    // EAN and UPC symbols carry their add-on guard rows in later rows; the first row is the code.
    symbol->rows = 1;
    const int rowHeight = std::clamp(height, 1, kMaxSide);
    return ModuleRows(*symbol, FittingSize(unit, symbol->width), &rowHeight);
}

MonoCanvas SymbolPainter::QrCode(const std::string& data, int version, int level, int moduleSize,
                                 std::string* error) {
    static const QRecLevel levels[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
    QRcode* code =
        QRcode_encodeData(int(data.size()), reinterpret_cast<const unsigned char*>(data.data()),
                          std::clamp(version, 0, 40), levels[std::clamp(level, 0, 3)]);
    if (code == nullptr) {
        *error = "the data does not fit a QR code of this version and level";
        return {};
    }
    const int size = FittingSize(moduleSize, code->width);
    MonoCanvas canvas(code->width * size, code->width * size);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            if (code->data[y * code->width + x] & 1) {
                canvas.FillRect(x * size, y * size, (x + 1) * size - 1, (y + 1) * size - 1, true);
            }
        }
    }
    QRcode_free(code);
    return canvas;
}

MonoCanvas SymbolPainter::Pdf417(const std::string& data, int columns, int rows, int level,
                                 int moduleWidth, int rowHeight, std::string* error) {
    Symbol symbol(ZBarcode_Create());
    symbol->symbology = BARCODE_PDF417;
    symbol->option_1 = level >= 0 && level <= 8 ? level : -1;
    symbol->option_2 = columns >= 1 && columns <= 30 ? columns : 0;
    symbol->option_3 = columns == 0 && rows >= 3 && rows <= 90 ? rows : 0;
    const int result = ZBarcode_Encode(
        symbol.get(), reinterpret_cast<const unsigned char*>(data.data()), int(data.size()));
    if (result >= ZINT_ERROR || symbol->rows < 1) {
        *error = symbol->errtxt;
        return {};
    }
    const std::vector<int> heights(size_t(symbol->rows), FittingSize(rowHeight, symbol->rows));
    return ModuleRows(*symbol, FittingSize(moduleWidth, symbol->width), heights.data());
}
