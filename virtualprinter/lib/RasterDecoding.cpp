/*
 * Unpacks image payloads into canvases, taking the most significant bit first. Packed rows and
 * decoded JBIG images both go through PackedRows(), while RunLengthRow() only expands the bytes of
 * one row and BitImageColumns() reads its data column by column. Those two canvas builders get no
 * buffer length, so the caller's buffer must cover all the rows or columns asked for. A JBIG
 * band's own header is checked before the decoder gets any data.
 */
#include "RasterDecoding.h"

// JBIG-KIT's header declares C functions without saying so.
extern "C" {
#include <jbig.h>
}

#include <algorithm>
#include <memory>

MonoCanvas RasterDecoding::PackedRows(const uint8_t* rows, size_t bytesPerRow, size_t rowCount,
                                      size_t maxWidth) {
    // In dots: 72 bytes give 576, or maxWidth if that is less. Rows still lie bytesPerRow apart,
    // so cut dots are skipped.
    const size_t width = std::min(bytesPerRow * 8, maxWidth);
    MonoCanvas canvas{int(width), int(rowCount)};
    for (size_t y = 0; y < rowCount; ++y) {
        const uint8_t* row = rows + y * bytesPerRow;
        for (size_t x = 0; x < width; ++x) {
            // Dot 10 is in byte 1 under mask 0x20.
            if (row[x >> 3] & (0x80 >> (x & 7))) canvas.SetDot(int(x), int(y));
        }
    }
    return canvas;
}

bool RasterDecoding::RunLengthRow(const uint8_t* payload, size_t length, std::string* row) {
    row->clear();
    if (length == 0) return false;
    const size_t pairBytes = payload[0];
    if (pairBytes == 0) {
        row->assign(reinterpret_cast<const char*>(payload + 1), length - 1);
        return true;
    }
    // The first byte counts the bytes of the pairs, not the pairs, so it must be even and leave
    // room for itself.
    if (pairBytes % 2 != 0 || pairBytes + 1 > length) return false;
    // 04 FF 03 00 02 gives FF FF FF 00 00. A count of 0 adds nothing, and bytes after the pairs
    // are ignored.
    for (size_t i = 1; i + 1 <= pairBytes; i += 2) row->append(payload[i + 1], char(payload[i]));
    return true;
}

namespace {

// Ties the decoder's memory to a scope, so the early returns of JbigBand() free it too.
struct DecoderState {
    jbg_dec_state state;
    DecoderState() { jbg_dec_init(&state); }
    ~DecoderState() { jbg_dec_free(&state); }
};

}  // namespace

MonoCanvas RasterDecoding::JbigBand(const uint8_t* data, size_t length, int width, int rows,
                                    size_t maxWidth, std::string* error) {
    // The header of the bi-level image (BIH) says how much the decoder will allocate: accept
    // only what a band of this command can be, one plane and one layer, no larger than the
    // command's own width and rows, with stripes of at least one row.
    constexpr size_t kHeaderLength = 20;
    if (length < kHeaderLength) {
        *error = "the band is shorter than its image header";
        return {};
    }
    // Header numbers are big-endian: 00 00 02 40 reads as 576.
    const auto number = [data](size_t at) {
        return unsigned(data[at]) << 24 | unsigned(data[at + 1]) << 16 |
               unsigned(data[at + 2]) << 8 | data[at + 3];
    };
    const unsigned imageWidth = number(4), imageRows = number(8), stripeRows = number(12);
    // A negative width or row count becomes 0 before the cast; cast directly, it would turn into a
    // huge limit.
    if (data[0] != 0 || data[1] != 0 || data[2] != 1 || imageWidth == 0 ||
        imageWidth > unsigned(std::max(width, 0)) || imageRows == 0 ||
        imageRows > unsigned(std::max(rows, 0)) || stripeRows == 0) {
        *error = "the band's image header does not match the command";
        return {};
    }
    auto decoder = std::make_unique<DecoderState>();
    // A band larger than its header says is not a band this printer sent for.
    jbg_dec_maxsize(&decoder->state, width > 0 ? unsigned(width) : 1u,
                    rows > 0 ? unsigned(rows) : 1u);
    size_t used = 0;
    const int result = jbg_dec_in(&decoder->state, const_cast<unsigned char*>(data), length, &used);
    // Data that ends too early gives JBG_EAGAIN, which counts as a failure here too.
    if (result != JBG_EOK) {
        *error = jbg_strerror(result);
        return {};
    }
    const unsigned long decodedWidth = jbg_dec_getwidth(&decoder->state);
    const unsigned long decodedRows = jbg_dec_getheight(&decoder->state);
    const unsigned char* image = jbg_dec_getimage(&decoder->state, 0);
    if (image == nullptr) {
        *error = "the band holds no image";
        return {};
    }
    // Decoded rows are padded to whole bytes: 20 dots take 3 bytes, and the canvas is 24 wide
    // unless maxWidth is less.
    return PackedRows(image, (decodedWidth + 7) / 8, decodedRows, maxWidth);
}

MonoCanvas RasterDecoding::BitImageColumns(const uint8_t* columns, size_t columnCount,
                                           int dotsPerColumn, bool doubleWidth) {
    // 24 dots take 3 bytes. With doubleWidth, column 5 fills x 10 and 11.
    const int bytesPerColumn = dotsPerColumn / 8;
    const int repeat = doubleWidth ? 2 : 1;
    MonoCanvas canvas(int(columnCount) * repeat, dotsPerColumn);
    for (size_t column = 0; column < columnCount; ++column) {
        const uint8_t* bytes = columns + column * size_t(bytesPerColumn);
        for (int dot = 0; dot < dotsPerColumn; ++dot) {
            if (!(bytes[dot >> 3] & (0x80 >> (dot & 7)))) continue;
            for (int copy = 0; copy < repeat; ++copy)
                canvas.SetDot(int(column) * repeat + copy, dot);
        }
    }
    return canvas;
}
