#pragma once

#include <string>
#include <vector>

struct zint_symbol;

// A barcode or 2D symbol encoded as a printer encodes it from the data and settings of its
// print command: its modules, or why the printer refuses the data. The virtual printer draws the
// modules; the tool asks the same question before it sends, so both judge data alike. Linear
// barcodes and PDF417 are encoded with zint, QR codes with libqrencode.
class SymbolEncoding {
  public:
    // Linear barcode by the printer's type code: 65–73 (or 0–8) UPC-A, UPC-E (also from its
    // 11- and 12-digit UPC-A form), EAN-13, EAN-8, Code 39, ITF, Codabar, Code 93, Code 128 (its
    // data choosing code sets with "{A", "{B", "{C", set C one byte a digit pair); 74 GS1-128
    // and 78 GS1 DataBar Expanded (their data as Gs1Data.h reads it); 75–77 GS1 DataBar
    // Omnidirectional, Truncated and Limited; 79 Code 128 with automatic code sets. One row of
    // modules.
    static SymbolEncoding Barcode(int type, const std::string& data);
    // QR code in byte mode; version 0 picks the smallest that fits; level 0–3 is L, M, Q, H.
    static SymbolEncoding QrCode(const std::string& data, int version, int level);
    // PDF417 with `columns` data columns (0: automatic, then `rows` rows when 3–90),
    // error-correction `level` 0–8 (another value: automatic); `truncated` leaves out the right
    // row indicators and stop pattern.
    static SymbolEncoding Pdf417(const std::string& data, int columns, int rows, int level,
                                 bool truncated);

    // Why the printer does not print the symbol ("Invalid character in data"), "" when it does.
    const std::string& Refusal() const { return refusal_; }
    bool Refused() const { return !refusal_.empty(); }
    int Rows() const { return rows_; }
    int Width() const { return width_; }
    bool Module(int row, int column) const { return modules_[size_t(row) * width_ + column]; }
    // The barcode's readable text, as printed beside its bars.
    const std::string& Readable() const { return readable_; }

  private:
    static SymbolEncoding RefusedFor(std::string reason);
    // Encodes the data into the zint symbol set up for it, keeping its first `keptRows` rows of
    // modules (all of them when 0).
    static SymbolEncoding FromZint(zint_symbol* symbol, const std::string& data, int keptRows);

    std::string refusal_;
    std::string readable_;
    int rows_ = 0;
    int width_ = 0;
    std::vector<bool> modules_;
};
