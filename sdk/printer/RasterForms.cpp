/*
 * Turns a one-bit bitmap into byte sequences for a printer, one free function per command form. A
 * form that can fail first checks its sizes against the 16-bit or one-byte header fields, then
 * reserves the total and appends headers and pixel bytes in the order they are sent. The two
 * compressing forms work in two passes: the first encodes and measures, the second writes, because
 * a length field precedes the data it counts. The 24-dot forms turn rows into columns instead of
 * copying them. The functions share no state.
 */
#include "RasterForms.h"

// JBIG-KIT's header declares C functions without saying so.
extern "C" {
#include <jbig85.h>
}

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CommandBytes.h"
#include "KVCommandBuffer.h"

using namespace PosCommand;

namespace {

constexpr size_t kMax16 = 0xFFFF;
constexpr size_t kRunLengthPairRowLimit = 127;

// Rounds up, so a short last band counts too: 100 rows in bands of 24 give (100 + 23) / 24 = 5.
// The sum is taken in 64 bits because a huge `bandRows` would overflow an int.
size_t BandCount(int height, int bandRows) {
    return static_cast<size_t>((int64_t{height} + bandRows - 1) / bandRows);
}

// Checks the width in bytes; forms whose header holds it in dots must test 8 * BytesPerRow()
// themselves.
bool FitsHeaders(const KVMonoBitmap& bitmap) {
    return bitmap.BytesPerRow() <= kMax16 && static_cast<size_t>(bitmap.Height()) <= kMax16;
}

// The row as (value, count) pairs, or nothing when the pairs would not be shorter than the row
// or would not fit their one-byte fields.
std::optional<std::vector<unsigned char>> RunPairs(const unsigned char* row, size_t length) {
    std::vector<unsigned char> pairs;
    for (size_t i = 0; i < length;) {
        size_t run = 1;
        while (i + run < length && row[i + run] == row[i]) ++run;
        if (run > 255) return std::nullopt;
        pairs.push_back(row[i]);
        pairs.push_back(static_cast<unsigned char>(run));
        // Tested after each pair, so a row that does not compress is given up early. AA AA AA BB
        // would become AA 03 BB 01, four bytes for four, and goes raw; 48 zero bytes become 00 30.
        if (pairs.size() >= length || pairs.size() > 255) return std::nullopt;
        i += run;
    }
    return pairs;
}

// Encodes rows [first, first + rows) as one JBIG image, handing the output to `sink`.
template <typename Sink>
void EncodeJbigBand(const KVMonoBitmap& bitmap, int first, int rows, Sink& sink) {
    // Captures nothing, so it converts to the plain function pointer the C library wants; the sink
    // travels through the `target` argument.
    const auto out = [](unsigned char* start, size_t length, void* target) {
        (*static_cast<Sink*>(target))(start, length);
    };
    jbg85_enc_state state;
    jbg85_enc_init(&state, 8 * bitmap.BytesPerRow(), static_cast<unsigned long>(rows), out, &sink);
    // No typical prediction, fixed image length, three-line template; stripes and the adaptive
    // template keep the library's defaults.
    jbg85_enc_options(&state, 0, 0, -1);
    // The encoder reads but never writes its line arguments; rows above the band are blank.
    std::vector<unsigned char> blank(bitmap.BytesPerRow(), 0);
    const auto row = [&](int y) {
        return y < first ? blank.data() : const_cast<unsigned char*>(bitmap.Row(y));
    };
    // The three-line template looks at the two rows above the current one. At a band's start these
    // are blank even if the bitmap has rows there, so that each band decodes on its own: with
    // `first` = 24, row 24 sees two blanks and row 25 sees row 24 and one blank.
    for (int y = first; y < first + rows; ++y) {
        jbg85_enc_lineout(&state, row(y), y - 1 >= first ? row(y - 1) : blank.data(),
                          y - 2 >= first ? row(y - 2) : blank.data());
    }
}

}  // namespace

std::optional<KVCommandBuffer> StandardRasterForm(const KVMonoBitmap& bitmap, int bandRows) {
    if (bandRows < 1 || !FitsHeaders(bitmap)) return std::nullopt;
    const size_t rowBytes = bitmap.BytesPerRow();
    const size_t bands = BandCount(bitmap.Height(), bandRows);
    KVCommandBuffer command;
    command.Reserve(rowBytes * bitmap.Height() + 8 * bands);
    for (int first = 0; first < bitmap.Height(); first += bandRows) {
        const int rows = std::min(bandRows, bitmap.Height() - first);
        command.Append(kRasterBitImage)
            .AppendLE16(static_cast<long long>(rowBytes))
            .AppendLE16(rows);
        // Copies the whole band in one go, which needs the bitmap's rows to lie back to back in
        // memory.
        command.Append(bitmap.Row(first), rowBytes * rows);
    }
    return command;
}

std::optional<KVCommandBuffer> RunLengthRasterForm(const KVMonoBitmap& bitmap) {
    const size_t rowBytes = bitmap.BytesPerRow();
    // The record length counts one byte besides the row, hence the + 1. The height needs no check,
    // since no field holds it.
    if (rowBytes + 1 > kMax16) return std::nullopt;
    std::vector<std::optional<std::vector<unsigned char>>> rows;
    size_t total = 0;
    for (int y = 0; y < bitmap.Height(); ++y) {
        // Decides pairs or raw once per row and keeps the result, so that the total and the bytes
        // written below cannot disagree.
        rows.push_back(rowBytes <= kRunLengthPairRowLimit ? RunPairs(bitmap.Row(y), rowBytes)
                                                          : std::nullopt);
        total += kRunLengthRow.size() + 2 + 1 + (rows.back() ? rows.back()->size() : rowBytes);
    }
    KVCommandBuffer command;
    command.Reserve(total);
    for (int y = 0; y < bitmap.Height(); ++y) {
        const auto& pairs = rows[static_cast<size_t>(y)];
        command.Append(kRunLengthRow);
        if (pairs) {
            // The length covers the count byte and the pairs, and the count is in bytes, not
            // pairs: a row packed as 00 30 is sent with length 3 and count 2.
            command.AppendLE16(static_cast<long long>(pairs->size() + 1));
            command.AppendByte(static_cast<long long>(pairs->size()))
                .Append(pairs->data(), pairs->size());
        } else {
            // A count of 0 marks a raw row; 48 raw bytes are sent with length 49.
            command.AppendLE16(static_cast<long long>(rowBytes + 1)).AppendByte(0);
            command.Append(bitmap.Row(y), rowBytes);
        }
    }
    return command;
}

std::optional<KVCommandBuffer> JbigRasterForm(const KVMonoBitmap& bitmap, int bandRows) {
    const size_t width = 8 * bitmap.BytesPerRow();
    // The row count of a band is a single byte, hence the limit of 255; the full height appears in
    // no field and is not limited.
    if (bandRows < 1 || bandRows > 255 || width > kMax16) return std::nullopt;
    // Each band is encoded once; the command is then built in a buffer of exactly its size.
    // (Encoding is what costs here, so a second encoding pass just to learn the sizes first
    // would double the time for a copy of the compressed bytes saved.)
    std::vector<unsigned char> encoded;
    std::vector<size_t> lengths;
    size_t total = 0;
    for (int first = 0; first < bitmap.Height(); first += bandRows) {
        const size_t before = encoded.size();
        auto keep = [&encoded](const unsigned char* data, size_t n) {
            encoded.insert(encoded.end(), data, data + n);
        };
        EncodeJbigBand(bitmap, first, std::min(bandRows, bitmap.Height() - first), keep);
        const size_t length = encoded.size() - before;
        // The length field also counts the two width bytes and the row byte, so 500 encoded bytes
        // are announced as 503. One band too long for it discards the whole form.
        if (length + 3 > kMax16) return std::nullopt;
        lengths.push_back(length);
        total += length + 8;
    }
    KVCommandBuffer command;
    command.Reserve(total);
    // `encoded` holds the bands end to end; this loop must step exactly like the one above for
    // `lengths` and `offset` to match.
    size_t band = 0, offset = 0;
    for (int first = 0; first < bitmap.Height(); first += bandRows, ++band) {
        const int rows = std::min(bandRows, bitmap.Height() - first);
        command.Append(kJbigBand).AppendLE16(static_cast<long long>(lengths[band] + 3));
        command.AppendLE16(static_cast<long long>(width)).AppendByte(rows);
        command.Append(encoded.data() + offset, lengths[band]);
        offset += lengths[band];
    }
    return command;
}

std::optional<KVCommandBuffer> GraphicsBufferForm(const KVMonoBitmap& bitmap) {
    const size_t width = 8 * bitmap.BytesPerRow();
    // Rounded up before the range check, as the padded height goes into the header: 100 rows
    // become 104, and 65535 rows are refused because they would become 65536.
    const size_t height = (static_cast<size_t>(bitmap.Height()) + 7) / 8 * 8;
    if (width > kMax16 || height > kMax16) return std::nullopt;
    const size_t data = width * height / 8;
    KVCommandBuffer command;
    command.Reserve(kGraphicsCommand.size() + 4 + kGraphicsStoreRaster.size() + 4 + data +
                    kGraphicsPrint.size());
    command.Append(kGraphicsCommand).AppendLE32(static_cast<long long>(data + 10));
    command.Append(kGraphicsStoreRaster).AppendLE16(static_cast<long long>(width));
    command.AppendLE16(static_cast<long long>(height));
    const size_t imageBytes = bitmap.BytesPerRow() * bitmap.Height();
    command.Append(bitmap.Row(0), imageBytes);
    // Padding rows at the bottom: 384 dots by 100 rows are 4800 bytes of 4992, leaving 192 for
    // four blank rows.
    command.Extend(data - imageBytes);
    return command.Append(kGraphicsPrint);
}

std::optional<KVCommandBuffer> LabelRasterForm(const KVMonoBitmap& bitmap, int x, int y) {
    if (8 * bitmap.BytesPerRow() > kMax16 || !FitsHeaders(bitmap)) return std::nullopt;
    const size_t imageBytes = bitmap.BytesPerRow() * bitmap.Height();
    KVCommandBuffer command;
    // The 10 bytes are x, y, width and height at two bytes each, plus the two zero bytes before
    // the image.
    command.Reserve(kLabelBitmap.size() + 10 + imageBytes);
    command.Append(kLabelBitmap).AppendLE16(x).AppendLE16(y);
    command.AppendLE16(static_cast<long long>(8 * bitmap.BytesPerRow()))
        .AppendLE16(bitmap.Height());
    command.Append({0x00, 0x00}).Append(bitmap.Row(0), imageBytes);
    return command;
}

// Three bytes for column x: rows 0-7, 8-15, 16-23 of the top 24, top row in the high bit.
static void AppendColumn24(const KVMonoBitmap& bitmap, int x, unsigned char* out) {
    // Only sets bits, so the caller must pass three zeroed bytes. Row 10 goes to out[1] as 0x80 >>
    // 2 = 0x20; rows past the bitmap's height stay blank.
    const int rows = std::min(bitmap.Height(), 24);
    for (int y = 0; y < rows; ++y) {
        if (bitmap.Dot(x, y)) out[y / 8] |= static_cast<unsigned char>(0x80 >> (y % 8));
    }
}

std::optional<KVCommandBuffer> BitImageForm(const KVMonoBitmap& bitmap) {
    // Counted in dots, not whole bytes, so the padding bits at the end of a row are not sent.
    const size_t columns = static_cast<size_t>(bitmap.Width());
    if (columns > kMax16) return std::nullopt;
    KVCommandBuffer command;
    command.Reserve(kBitImage24Dot.size() + 2 + 3 * columns);
    command.Append(kBitImage24Dot).AppendLE16(static_cast<long long>(columns));
    unsigned char* out = command.Extend(3 * columns);
    for (size_t x = 0; x < columns; ++x) AppendColumn24(bitmap, static_cast<int>(x), out + 3 * x);
    return command;
}

KVCommandBuffer UserCharacterGlyph(const KVMonoBitmap& bitmap) {
    KVCommandBuffer glyph;
    // The size is fixed whatever the bitmap, so there is no failure result: one 16 dots wide fills
    // bytes 0-47 and leaves the last eight columns blank.
    unsigned char* out = glyph.Extend(72);
    const int columns = std::min(bitmap.Width(), 24);
    for (int x = 0; x < columns; ++x) AppendColumn24(bitmap, x, out + 3 * x);
    return glyph;
}
