#pragma once

#include <string>

#include "MonoCanvas.h"

// Draws the symbols a receipt printer makes itself, from their data, as SymbolEncoding encodes
// them (so the tool judges the data alike). Each returns the symbol alone (no quiet zone, no
// readable text) with one module `unit` dots wide, or an empty canvas with the printer's reason
// for refusing the data in `error`.
namespace SymbolPainter {

// Linear barcode by the printer's type code with bars `height` dots tall: 65–73 (or 0–8) UPC-A,
// UPC-E (also from its 11- and 12-digit UPC-A form), EAN-13, EAN-8, Code 39, ITF, Codabar,
// Code 93, Code 128 (its data choosing code sets with "{A", "{B", "{C", set C one byte a digit
// pair); 74 GS1-128 and 78 GS1 DataBar Expanded (their data as Gs1Data.h reads it);
// 75–77 GS1 DataBar Omnidirectional, Truncated and Limited; 79 Code 128 with automatic code sets.
// `readable` receives the text to print beside the bars.
MonoCanvas Barcode(int type, const std::string& data, int unit, int height, std::string* readable,
                   std::string* error);
// The symbology's name for the log, "" for an unknown type.
const char* BarcodeName(int type);
// QR code in byte mode; version 0 picks the smallest that fits; level 0–3 is L, M, Q, H.
MonoCanvas QrCode(const std::string& data, int version, int level, int moduleSize,
                  std::string* error);
// PDF417 with `columns` data columns (0: automatic), error-correction `level` 0–8, modules
// `moduleWidth` dots wide and rows `rowHeight` dots tall; `truncated` leaves out the right row
// indicators and stop pattern.
MonoCanvas Pdf417(const std::string& data, int columns, int rows, int level, int moduleWidth,
                  int rowHeight, bool truncated, std::string* error);

}  // namespace SymbolPainter
