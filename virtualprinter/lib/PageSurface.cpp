/*
 * Holds the page as a canvas in the current direction's coordinates and maps it to the paper dot
 * by dot through ToPaper(). Width and height stay in paper terms, so directions 1 and 3 use a
 * canvas with the two swapped. A turn goes by way of the paper: Printed() under the old direction,
 * then the same mapping under the new one.
 */
#include "PageSurface.h"

#include <algorithm>

void PageSurface::SetArea(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    drawing_ = Rotated(direction_) ? MonoCanvas(height_, width_) : MonoCanvas(width_, height_);
}

void PageSurface::SetDirection(int direction) {
    direction = direction & 3;
    if (direction == direction_) return;
    // Taken before direction_ changes, since Printed() reads the canvas by it.
    const MonoCanvas paper = Printed();
    direction_ = direction;
    drawing_ = Rotated(direction_) ? MonoCanvas(height_, width_) : MonoCanvas(width_, height_);
    // Carry what is drawn over into the new direction's coordinates.
    for (int y = 0; y < drawing_.Height(); ++y) {
        for (int x = 0; x < drawing_.Width(); ++x) {
            int paperX = 0, paperY = 0;
            ToPaper(direction_, x, y, &paperX, &paperY);
            if (paper.Dot(paperX, paperY)) drawing_.SetDot(x, y);
        }
    }
}

void PageSurface::ToPaper(int direction, int x, int y, int* paperX, int* paperY) const {
    switch (direction) {
        // With height 800, dot (0, 0) lands on paper (0, 799), the bottom left.
        case 1:
            *paperX = y;
            *paperY = height_ - 1 - x;
            break;
        case 2:
            *paperX = width_ - 1 - x;
            *paperY = height_ - 1 - y;
            break;
        case 3:
            *paperX = width_ - 1 - y;
            *paperY = x;
            break;
        default:
            *paperX = x;
            *paperY = y;
            break;
    }
}

MonoCanvas PageSurface::Printed() const {
    if (direction_ == 0) return drawing_;
    MonoCanvas paper(width_, height_);
    for (int y = 0; y < drawing_.Height(); ++y) {
        for (int x = 0; x < drawing_.Width(); ++x) {
            if (!drawing_.Dot(x, y)) continue;
            int paperX = 0, paperY = 0;
            ToPaper(direction_, x, y, &paperX, &paperY);
            paper.SetDot(paperX, paperY);
        }
    }
    return paper;
}
