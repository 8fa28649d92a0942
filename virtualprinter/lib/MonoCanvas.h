#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A 1-bit picture: one byte per dot (0 white, 1 black) for simple, fast drawing; rows are added
// at the bottom as the paper grows. Dots outside the canvas are ignored when drawn and read as
// white, so callers place objects without clipping them first.
class MonoCanvas {
  public:
    MonoCanvas() = default;
    MonoCanvas(int width, int height)
        : width_(width), height_(height), dots_(Size(width, height)) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return height_ == 0; }

    bool Dot(int x, int y) const {
        return x >= 0 && y >= 0 && x < width_ && y < height_ && dots_[Index(x, y)] != 0;
    }
    void SetDot(int x, int y, bool black = true) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_) dots_[Index(x, y)] = black ? 1 : 0;
    }
    // Fills the rectangle [x0, x1] × [y0, y1], corners inclusive, in either order.
    void FillRect(int x0, int y0, int x1, int y1, bool black);
    // Puts `source` with its top-left corner at (x, y); black dots are ORed in, white ones leave
    // what is there.
    void Draw(const MonoCanvas& source, int x, int y);
    // Makes the canvas at least `height` rows tall; new rows are white.
    void GrowTo(int height);
    // Every dot repeated `widthMultiple` times across and `heightMultiple` times down.
    MonoCanvas Scaled(int widthMultiple, int heightMultiple) const;
    // Turned a quarter clockwise (the width and height trade places), or half a turn.
    MonoCanvas RotatedClockwise() const;
    MonoCanvas RotatedHalfTurn() const;
    // Black and white swapped.
    MonoCanvas Inverted() const;
    // The dots of rows [y, y + rows) as a new canvas.
    MonoCanvas Rows(int y, int rows) const;
    // Counts black dots; for tests and logs.
    long BlackDots() const;
    // Whether any of rows [y, y + rows) holds a black dot.
    bool AnyDotIn(int y, int rows) const;
    // Row y's dots, one byte each (0 white, 1 black); Width() of them.
    const uint8_t* Row(int y) const { return &dots_[Index(0, y)]; }
    // The dots eight to a byte, row after row of (Width() + 7) / 8 bytes, the leftmost dot in
    // the most significant bit, 1 black: the form RasterDecoding::PackedRows turns back into a
    // canvas, in an eighth of the memory.
    std::vector<uint8_t> PackedRows() const;

    // Writes a 1-bit grey PNG with `border` white dots around the picture. False with a reason
    // in `error` when the file cannot be written.
    bool WritePng(const std::string& path, int border, std::string* error) const;

  private:
    static size_t Size(int width, int height) {
        return width > 0 && height > 0 ? size_t(width) * size_t(height) : 0;
    }
    size_t Index(int x, int y) const { return size_t(y) * size_t(width_) + size_t(x); }

    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> dots_;
};
