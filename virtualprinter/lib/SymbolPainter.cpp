#include "SymbolPainter.h"

#include <qrencode.h>
#include <zint.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "CommandMeanings.h"
#include "Gs1Data.h"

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
    if (type >= 65 && type <= 79) return type - 65;
    if (type >= 0 && type <= 8) return type;
    return -1;
}

constexpr int kUpcE = 1, kCode128 = 8, kGs1128 = 9, kDataBarExpanded = 13;

// Data with a check digit already in it uses zint's checking variants.
int Symbology(int index, size_t length) {
    switch (index) {
        case 9:
            return BARCODE_GS1_128;
        case 10:
        case 11:
            return BARCODE_DBAR_OMN;
        case 12:
            return BARCODE_DBAR_LTD;
        case 13:
            return BARCODE_DBAR_EXP;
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

// What Code 128 data says, as printers read it: "{A", "{B" and "{C" choose the code set (B until
// one does), in set C each byte is a pair of digits, "{{" is a brace, and "{S" (shift) and the
// function characters "{1" to "{4" carry no data. zint chooses the code sets itself.
std::string Code128Data(const std::string& data) {
    std::string plain;
    char set = 'B';
    for (size_t i = 0; i < data.size(); ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (byte == '{' && i + 1 < data.size()) {
            const char next = data[++i];
            if (next == 'A' || next == 'B' || next == 'C') set = next;
            if (next == '{') plain += '{';
            continue;
        }
        if (set != 'C') {
            plain += char(byte);
        } else if (byte < 100) {
            plain += char('0' + byte / 10);
            plain += char('0' + byte % 10);
        }
    }
    return plain;
}

// A UPC-A number (11 digits, or 12 with its check digit) in its zero-suppressed UPC-E form, the
// number system and six digits; empty when it has none.
std::string UpcEFromUpcA(const std::string& digits) {
    if (digits.size() != 11 && digits.size() != 12) return digits;
    if (digits.find_first_not_of("0123456789") != std::string::npos) return {};
    const char system = digits[0];
    const std::string maker = digits.substr(1, 5), item = digits.substr(6, 5);
    if (system != '0' && system != '1') return {};
    std::string e;
    if (maker.substr(2) == "000" || maker.substr(2) == "100" || maker.substr(2) == "200") {
        if (item.substr(0, 2) != "00") return {};
        e = maker.substr(0, 2) + item.substr(2) + maker[2];
    } else if (maker.substr(3) == "00") {
        if (item.substr(0, 3) != "000") return {};
        e = maker.substr(0, 3) + item.substr(3) + "3";
    } else if (maker[4] == '0') {
        if (item.substr(0, 4) != "0000") return {};
        e = maker.substr(0, 4) + item[4] + "4";
    } else {
        if (item.substr(0, 4) != "0000" || item[4] < '5') return {};
        e = maker + item[4];
    }
    return system + e;
}

// The data as zint takes it for the symbology; empty with the reason in `error` when it has none.
std::string SymbolData(int index, const std::string& data, std::string* error) {
    if (index == kCode128) return Code128Data(data);
    if (index == kGs1128 || index == kDataBarExpanded)
        return Gs1Data::Bracketed(data, index == kGs1128, error);
    if (index != kUpcE) return data;
    const std::string upcE = UpcEFromUpcA(data);
    if (upcE.empty() && !data.empty()) *error = "UPC-A data with no UPC-E form";
    return upcE;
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
    return CommandMeanings::BarcodeName(type);
}

MonoCanvas SymbolPainter::Barcode(int type, const std::string& data, int unit, int height,
                                  std::string* readable, std::string* error) {
    const int index = TypeIndex(type);
    if (index < 0) {
        *error = "unknown barcode type " + std::to_string(type);
        return {};
    }
    error->clear();
    const std::string content = SymbolData(index, data, error);
    if (!error->empty()) return {};
    Symbol symbol(ZBarcode_Create());
    symbol->symbology = Symbology(index, content.size());
    symbol->show_hrt = 1;
    if (index == kGs1128 || index == kDataBarExpanded) symbol->input_mode = GS1_MODE;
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
                                 int moduleWidth, int rowHeight, bool truncated,
                                 std::string* error) {
    Symbol symbol(ZBarcode_Create());
    symbol->symbology = truncated ? BARCODE_PDF417COMP : BARCODE_PDF417;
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
