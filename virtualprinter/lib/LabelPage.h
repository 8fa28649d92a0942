#pragma once

#include "MonoCanvas.h"

// The label page being composed between SUB begin and end: text, barcodes and bitmaps are drawn
// on it at their own coordinates, and each copy printed puts it on the paper whole.
class LabelPage {
  public:
    // A new blank label of this size.
    void Begin(int width, int height);
    const MonoCanvas& Canvas() const { return canvas_; }
    MonoCanvas* Drawing() { return &canvas_; }

  private:
    MonoCanvas canvas_;
};
