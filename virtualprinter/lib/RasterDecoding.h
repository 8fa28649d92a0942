#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>

#include "MonoCanvas.h"

// Turns the raster payloads of the printer's image commands into dots.
namespace RasterDecoding {

// Rows of `bytesPerRow` bytes, most significant bit leftmost, 1 = black; dots from `maxWidth`
// on (past the paper) are left out.
MonoCanvas PackedRows(const uint8_t* rows, size_t bytesPerRow, size_t rowCount,
                      size_t maxWidth = std::numeric_limits<size_t>::max());
// One run-length row record's payload: k then k bytes of (value, count) pairs, or 00 then the
// raw row. False when the payload is malformed (k odd or beyond the payload).
bool RunLengthRow(const uint8_t* payload, size_t length, std::string* row);
// One JBIG band (a whole bi-level image entity) `width` dots wide and `rows` tall.
MonoCanvas JbigBand(const uint8_t* data, size_t length, int width, int rows, size_t maxWidth,
                    std::string* error);
// The 8- or 24-dot bit image command's columns: each column's bytes top to bottom, most
// significant bit the top dot. `doubleWidth` repeats every column (single-density modes).
MonoCanvas BitImageColumns(const uint8_t* columns, size_t columnCount, int dotsPerColumn,
                           bool doubleWidth);

}  // namespace RasterDecoding
