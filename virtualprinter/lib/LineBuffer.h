#pragma once

#include <vector>

#include "MonoCanvas.h"

// The standard mode's line being composed: characters and bit images are set side by side on
// one baseline at the current x; the line prints when it is full or fed. Objects of different
// heights share their bottom row, as on the printer.
class LineBuffer {
  public:
    static constexpr int kMaxHeight = 24 * 8;

    explicit LineBuffer(int width) : canvas_(width, kMaxHeight) {}

    int X() const { return x_; }
    void SetX(int x) { x_ = x; }
    bool Empty() const { return !used_; }
    // Whether `width` more dots fit before the right edge.
    bool Fits(int width) const { return x_ + width <= canvas_.Width(); }
    // Sets `item` at the current x and moves x past it (and `spacing` more dots). An item that
    // `joinsBelow` (a box-drawing or block character) continues its bottom row down through
    // the line spacing, so that it meets the same character on the next line.
    void Add(const MonoCanvas& item, int spacing, bool joinsBelow = false);
    struct Span {
        int left;
        int width;
    };
    // The columns of the items that join the line below.
    const std::vector<Span>& JoiningSpans() const { return joining_; }
    // The line's content: its rows and the dots from its leftmost to its rightmost object.
    int ContentHeight() const { return height_; }
    int ContentLeft() const { return left_; }
    int ContentRight() const { return right_; }
    bool Positioned() const { return positioned_; }
    void MarkPositioned() { positioned_ = true; }
    MonoCanvas Content() const { return canvas_.Rows(kMaxHeight - height_, height_); }
    // Starts an empty line at `x`.
    void Clear(int x);

  private:
    MonoCanvas canvas_;
    int x_ = 0;
    int height_ = 0;
    int left_ = 0;
    int right_ = 0;
    bool used_ = false;
    bool positioned_ = false;
    std::vector<Span> joining_;
};
