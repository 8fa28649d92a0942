#include "SymbolPainter.h"

#include <algorithm>
#include <vector>

#include "CommandMeanings.h"
#include "SymbolEncoding.h"

namespace {

// No symbol is drawn larger than this many dots a side: wider than any paper, and a bound on
// the memory a command with huge module sizes can make the printer use.
constexpr int kMaxSide = 4096;

int FittingSize(int size, int modules) {
    return std::clamp(size, 1, std::max(1, kMaxSide / std::max(1, modules)));
}

// The symbol's modules `unit` dots wide, row by row as tall as `rowHeights` says; an empty
// canvas with the reason in `error` when the printer refuses it.
MonoCanvas ModuleRows(const SymbolEncoding& symbol, int unit, const std::vector<int>& rowHeights,
                      std::string* error) {
    if (symbol.Refused()) {
        *error = symbol.Refusal();
        return {};
    }
    int height = 0;
    for (int row = 0; row < symbol.Rows(); ++row) height += rowHeights[row];
    MonoCanvas canvas(symbol.Width() * unit, height);
    int top = 0;
    for (int row = 0; row < symbol.Rows(); ++row) {
        for (int column = 0; column < symbol.Width(); ++column) {
            if (!symbol.Module(row, column)) continue;
            canvas.FillRect(column * unit, top, (column + 1) * unit - 1, top + rowHeights[row] - 1,
                            true);
        }
        top += rowHeights[row];
    }
    return canvas;
}

std::vector<int> EqualRows(const SymbolEncoding& symbol, int height) {
    return std::vector<int>(size_t(symbol.Rows()), FittingSize(height, symbol.Rows()));
}

}  // namespace

const char* SymbolPainter::BarcodeName(int type) {
    return CommandMeanings::BarcodeName(type);
}

MonoCanvas SymbolPainter::Barcode(int type, const std::string& data, int unit, int height,
                                  std::string* readable, std::string* error) {
    const SymbolEncoding symbol = SymbolEncoding::Barcode(type, data);
    *readable = symbol.Readable();
    const std::vector<int> rowHeights(size_t(symbol.Rows()), std::clamp(height, 1, kMaxSide));
    return ModuleRows(symbol, FittingSize(unit, symbol.Width()), rowHeights, error);
}

MonoCanvas SymbolPainter::QrCode(const std::string& data, int version, int level, int moduleSize,
                                 std::string* error) {
    const SymbolEncoding symbol = SymbolEncoding::QrCode(data, version, level);
    const int size = FittingSize(moduleSize, symbol.Width());
    return ModuleRows(symbol, size, EqualRows(symbol, size), error);
}

MonoCanvas SymbolPainter::Pdf417(const std::string& data, int columns, int rows, int level,
                                 int moduleWidth, int rowHeight, bool truncated,
                                 std::string* error) {
    const SymbolEncoding symbol = SymbolEncoding::Pdf417(data, columns, rows, level, truncated);
    return ModuleRows(symbol, FittingSize(moduleWidth, symbol.Width()),
                      EqualRows(symbol, rowHeight), error);
}
