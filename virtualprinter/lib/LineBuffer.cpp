/*
 * Composes one print line by drawing items side by side, bottoms aligned, and tracks the extent
 * that Content() and Clear() rely on.
 */
#include "LineBuffer.h"

#include <algorithm>

void LineBuffer::Add(const MonoCanvas& item, int spacing, bool joinsBelow) {
    const int height = std::min(item.Height(), kMaxHeight);
    if (joinsBelow) joining_.push_back({x_, item.Width()});
    canvas_.Draw(item, x_, kMaxHeight - height);
    // The first item sets the left edge outright, since the cleared value of 0 would otherwise win
    // the minimum.
    left_ = used_ ? std::min(left_, x_) : x_;
    right_ = std::max(used_ ? right_ : 0, x_ + item.Width());
    height_ = std::max(height_, height);
    used_ = true;
    x_ += item.Width() + spacing;
}

void LineBuffer::Clear(int x) {
    // Objects share the bottom row, so only the line's own rows hold dots.
    if (used_)
        canvas_.FillRect(0, kMaxHeight - height_, canvas_.Width() - 1, kMaxHeight - 1, false);
    x_ = x;
    height_ = 0;
    left_ = right_ = 0;
    used_ = false;
    positioned_ = false;
    joining_.clear();
}
