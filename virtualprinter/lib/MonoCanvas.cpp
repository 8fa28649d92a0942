/*
 * Holds a black and white picture with one byte a dot, row after row, 1 for black. Drawing changes
 * the canvas in place and clips to its edges, while scaling, turning, inverting and cutting return
 * new canvases. PackedRows and WritePng both pack eight dots to a byte, leftmost in the high bit,
 * but black is a set bit in the first and a clear bit in the second. WritePng drives libpng, which
 * reports errors by a long jump, so the order in which its locals are made matters.
 */
#include "MonoCanvas.h"

#include <png.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

// Both corners are included and may come in either order: x from 2 to 4 fills three columns.
void MonoCanvas::FillRect(int x0, int y0, int x1, int y1, bool black) {
    if (x0 > x1) std::swap(x0, x1);
    if (y0 > y1) std::swap(y0, y1);
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, width_ - 1);
    y1 = std::min(y1, height_ - 1);
    for (int y = y0; y <= y1; ++y) {
        // A rectangle wholly off one side crosses over when clipped: x from -5 to -2 becomes 0 to
        // -2, and nothing is filled.
        if (x0 > x1) break;
        std::fill(dots_.begin() + Index(x0, y), dots_.begin() + Index(x1, y) + 1, black ? 1 : 0);
    }
}

void MonoCanvas::Draw(const MonoCanvas& source, int x, int y) {
    // Columns of the source that land on this canvas. A source 10 wide drawn at x = -3 on a canvas
    // 5 wide uses columns 3 to 7, which land on 0 to 4.
    const int firstColumn = std::max(0, -x);
    const int lastColumn = std::min(source.width_, width_ - x);
    if (firstColumn >= lastColumn) return;
    for (int row = std::max(0, -y); row < source.height_ && y + row < height_; ++row) {
        // Distinct canvases never overlap; saying so lets the compiler vectorise the loop.
        const uint8_t* __restrict from = &source.dots_[source.Index(firstColumn, row)];
        uint8_t* __restrict to = &dots_[Index(x + firstColumn, y + row)];
        const int count = lastColumn - firstColumn;
        // Combines by OR, so white dots in the source never erase black ones already here.
        for (int i = 0; i < count; ++i) to[i] |= from[i];
    }
}

void MonoCanvas::GrowTo(int height) {
    if (height <= height_) return;
    height_ = height;
    // The width is unchanged, so the old rows keep their places and white rows are added below.
    dots_.resize(Size(width_, height_), 0);
}

MonoCanvas MonoCanvas::Rows(int y, int rows) const {
    MonoCanvas part(width_, rows);
    if (part.dots_.empty()) return part;
    for (int row = 0; row < rows; ++row) {
        // Rows beyond the canvas are skipped, yet the part still has the full height asked for.
        if (y + row < 0 || y + row >= height_) continue;
        std::copy_n(&dots_[Index(0, y + row)], width_, &part.dots_[part.Index(0, row)]);
    }
    return part;
}

MonoCanvas MonoCanvas::Scaled(int widthMultiple, int heightMultiple) const {
    if (widthMultiple == 1 && heightMultiple == 1) return *this;
    MonoCanvas scaled(width_ * widthMultiple, height_ * heightMultiple);
    if (dots_.empty()) return scaled;  // no dots to repeat (a width or height of 0)
    for (int y = 0; y < scaled.height_; ++y) {
        const uint8_t* from = &dots_[Index(0, y / heightMultiple)];
        uint8_t* to = &scaled.dots_[scaled.Index(0, y)];
        // Repeats dots by integer division: at a multiple of 3, columns 0 to 2 all read source
        // column 0.
        for (int x = 0; x < scaled.width_; ++x) to[x] = from[x / widthMultiple];
    }
    return scaled;
}

MonoCanvas MonoCanvas::RotatedClockwise() const {
    MonoCanvas turned(height_, width_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            // The top row becomes the right column: on a canvas 3 wide and 2 high, dot (0, 0) goes
            // to (1, 0) and (2, 1) to (0, 2).
            if (Dot(x, y)) turned.SetDot(height_ - 1 - y, x);
        }
    }
    return turned;
}

MonoCanvas MonoCanvas::RotatedHalfTurn() const {
    MonoCanvas turned = *this;
    // Rows follow each other without padding, so reversing the whole array moves (x, y) to (width
    // - 1 - x, height - 1 - y).
    std::reverse(turned.dots_.begin(), turned.dots_.end());
    return turned;
}

MonoCanvas MonoCanvas::Inverted() const {
    MonoCanvas inverted = *this;
    for (uint8_t& dot : inverted.dots_) dot = dot ? 0 : 1;
    return inverted;
}

bool MonoCanvas::AnyDotIn(int y, int rows) const {
    const int first = std::clamp(y, 0, height_);
    // The lower bound is first, so a negative count gives an empty range. Row -2 with 5 rows looks
    // at rows 0 to 2.
    const int last = std::clamp(y + rows, first, height_);
    const auto begin = dots_.begin() + std::ptrdiff_t(Index(0, first));
    const auto end = dots_.begin() + std::ptrdiff_t(Index(0, last));
    return std::any_of(begin, end, [](uint8_t dot) { return dot != 0; });
}

std::vector<uint8_t> MonoCanvas::PackedRows() const {
    const size_t bytesPerRow = (size_t(std::max(width_, 0)) + 7) / 8;
    std::vector<uint8_t> packed(bytesPerRow * size_t(std::max(height_, 0)));
    for (int y = 0; y < height_; ++y) {
        const uint8_t* dots = Row(y);
        uint8_t* row = &packed[size_t(y) * bytesPerRow];
        for (int x = 0; x < width_; ++x) {
            // Dot 9 sets 0x40 in the second byte. Spare bits at the end of a row stay 0.
            if (dots[x]) row[x >> 3] |= uint8_t(0x80 >> (x & 7));
        }
    }
    return packed;
}

long MonoCanvas::BlackDots() const {
    // Relies on black being stored as exactly 1; another nonzero value would not be counted.
    return std::count(dots_.begin(), dots_.end(), 1);
}

namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// Where libpng writes: the file, and the system's reason when a write failed (a full disk), so
// that the failure says why rather than only that the encoding stopped.
struct PngOutput {
    FILE* file;
    volatile int writeErrno = 0;  // read after the long jump out of libpng
};

void WritePngBytes(png_structp png, png_bytep bytes, png_size_t length) {
    auto* output = static_cast<PngOutput*>(png_get_io_ptr(png));
    if (std::fwrite(bytes, 1, length, output->file) != length) {
        // Saved first, because png_error does not return: it jumps back to the setjmp in WritePng.
        output->writeErrno = errno;
        png_error(png, "Write Error");
    }
}

void FlushPngBytes(png_structp png) {
    std::fflush(static_cast<PngOutput*>(png_get_io_ptr(png))->file);
}

}  // namespace

bool MonoCanvas::WritePng(const std::string& path, int border, std::string* error) const {
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) {
        if (error) *error = std::string(std::strerror(errno)) + ": " + path;
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    PngOutput output{file.get()};
    // A PNG cannot have a zero width or height, so an empty canvas without a border still gives
    // one white dot.
    const int outWidth = std::max(1, width_ + 2 * border);
    const int outHeight = std::max(1, height_ + 2 * border);
    // Made before the jump point: a write error jumps back over everything made after it, whose
    // destructors would never run.
    std::vector<png_byte> row((outWidth + 7) / 8);
    // Reached when libpng could not be set up, or again by a jump from a call below. Testing info
    // first keeps png_jmpbuf away from a null png. The partly written file stays for the caller to
    // remove.
    if (info == nullptr || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        if (error) {
            *error = output.writeErrno != 0 ? std::strerror(output.writeErrno) + (": " + path)
                                            : "Cannot encode the PNG: " + path;
        }
        return false;
    }
    png_set_write_fn(png, &output, WritePngBytes, FlushPngBytes);
    png_set_IHDR(png, info, outWidth, outHeight, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // PNG grey 1-bit: 1 is white, so a blank row is all ones.
    for (int y = 0; y < outHeight; ++y) {
        // The row buffer is reused, so the black dots of the row before must be wiped.
        std::fill(row.begin(), row.end(), 0xFF);
        const int sourceRow = y - border;
        if (sourceRow >= 0 && sourceRow < height_ && width_ > 0) {
            const uint8_t* dots = &dots_[Index(0, sourceRow)];
            for (int x = 0; x < width_; ++x) {
                // With a border of 16, column 0 clears the high bit of byte 2.
                if (dots[x]) row[(x + border) >> 3] &= png_byte(~(0x80 >> ((x + border) & 7)));
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // A full disk may show only when the last buffer goes out, at the close.
    if (std::fflush(file.get()) != 0 || std::fclose(file.release()) != 0) {
        // After a failed flush the pointer still owns the file and closes it on return; after
        // release, fclose has already ended the stream.
        if (error) *error = std::string(std::strerror(errno)) + ": " + path;
        return false;
    }
    return true;
}
