#pragma once

#include <optional>

#include "KVCommandBuffer.h"
#include "KVMonoBitmap.h"

// The printer commands that carry a bitmap, each built into one buffer of exactly its size.
// A bitmap whose sizes do not fit a form's header fields gives nothing.

// Bands of `bandRows` rows (>= 1), each a standard raster bit-image command.
std::optional<KVCommandBuffer> StandardRasterForm(const KVMonoBitmap& bitmap, int bandRows);
// One run-length record per row: (value, count) pairs when shorter than the row, else raw. Rows
// whose pair table or runs would not fit their one-byte fields go raw.
std::optional<KVCommandBuffer> RunLengthRasterForm(const KVMonoBitmap& bitmap);
// Bands of `bandRows` rows (1...255), each a JBIG (T.85) image.
std::optional<KVCommandBuffer> JbigRasterForm(const KVMonoBitmap& bitmap, int bandRows);
// Stored in the graphics buffer (height padded to a multiple of 8) and printed from it.
std::optional<KVCommandBuffer> GraphicsBufferForm(const KVMonoBitmap& bitmap);
// A bitmap placed on a label page at (x, y).
std::optional<KVCommandBuffer> LabelRasterForm(const KVMonoBitmap& bitmap, int x, int y);
// The top 24 rows as one 24-dot bit image, column by column; missing rows are blank.
std::optional<KVCommandBuffer> BitImageForm(const KVMonoBitmap& bitmap);

// The top-left 24 x 24 dots packed column by column, three bytes per column, top row in the
// most significant bit: the 72 bytes of a user-defined character.
KVCommandBuffer UserCharacterGlyph(const KVMonoBitmap& bitmap);
