#pragma once

#include <string>

#include "MonoCanvas.h"

// Draws the symbols a receipt printer makes itself, from their data: linear barcodes and PDF417
// with zint, QR codes with libqrencode. Each returns the symbol alone (no quiet zone, no readable
// text) with one module `unit` dots wide, or an empty canvas with the reason in `error`.
namespace SymbolPainter {

// Linear barcode by the printer's type code (65–73, or 0–8 for the same nine symbologies) with
// bars `height` dots tall. `readable` receives the text to print beside the bars.
MonoCanvas Barcode(int type, const std::string& data, int unit, int height, std::string* readable,
                   std::string* error);
// The symbology's name for the log, "" for an unknown type.
const char* BarcodeName(int type);
// QR code in byte mode; version 0 picks the smallest that fits; level 0–3 is L, M, Q, H.
MonoCanvas QrCode(const std::string& data, int version, int level, int moduleSize,
                  std::string* error);
// PDF417 with `columns` data columns (0: automatic), error-correction `level` 0–8, modules
// `moduleWidth` dots wide and rows `rowHeight` dots tall.
MonoCanvas Pdf417(const std::string& data, int columns, int rows, int level, int moduleWidth,
                  int rowHeight, std::string* error);

}  // namespace SymbolPainter
