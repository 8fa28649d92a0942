#pragma once

#include "MonoCanvas.h"

// The page mode's page: objects are drawn in the direction's own coordinates (x along the
// print direction) and the page is turned into paper orientation when it prints.
// Directions: 0 left to right from the top left, 1 bottom to top from the bottom left, 2 right
// to left from the bottom right (upside down), 3 top to bottom from the top right.
class PageSurface {
  public:
    // A new empty page of the area's size (width across the paper, height along it).
    void SetArea(int width, int height);
    // Turns the page; what is drawn already stays where it is on the paper.
    void SetDirection(int direction);
    int Direction() const { return direction_; }
    int AreaWidth() const { return width_; }
    int AreaHeight() const { return height_; }
    // The canvas to draw on, in the direction's coordinates.
    MonoCanvas& Drawing() { return drawing_; }
    // The page as it comes out of the printer.
    MonoCanvas Printed() const;
    void Clear() { SetArea(width_, height_); }

  private:
    static bool Rotated(int direction) { return direction == 1 || direction == 3; }
    // Paper dot of a dot of the drawing in `direction`.
    void ToPaper(int direction, int x, int y, int* paperX, int* paperY) const;

    int width_ = 0;
    int height_ = 0;
    int direction_ = 0;
    MonoCanvas drawing_;
};
