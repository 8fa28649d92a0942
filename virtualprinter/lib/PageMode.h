#pragma once

#include "MonoCanvas.h"
#include "PageSurface.h"

// Page mode: whether it is on, the page being composed (its area, direction and where on the
// paper the area starts), and the position the next object goes to, in the page's direction.
class PageMode {
  public:
    explicit PageMode(int paperWidth);

    bool On() const { return on_; }
    // FS L / ESC L: on, with an empty page and the position at its top left.
    void Enter();
    // ESC S, or the page printed by FF: off, the page emptied.
    void Leave();
    // ESC @: off, the area the paper's width and the default height, turned to direction 0.
    void Reset(int paperWidth);
    // ESC W: the area starts `x` dots from the paper's left edge.
    void SetArea(int x, int width, int height);
    PageSurface& Surface() { return page_; }
    // The page as it prints, and how far from the paper's left edge.
    MonoCanvas Printed() const { return page_.Printed(); }
    int AreaX() const { return areaX_; }

    int X() const { return x_; }
    int Y() const { return y_; }
    void SetX(int x) { x_ = x; }
    void SetY(int y) { y_ = y; }
    void MoveX(int dots) { x_ += dots; }
    // To the start of the next line, `lineHeight` further down.
    void NextLine(int lineHeight);
    // To the next multiple of `stop` along the line.
    void Tab(int stop) { x_ = (x_ / stop + 1) * stop; }
    // Draws `object` with its top left `dx` along and `dy` down from the position.
    void Draw(const MonoCanvas& object, int dx, int dy);

  private:
    static constexpr int kDefaultHeight = 800;

    bool on_ = false;
    PageSurface page_;
    int areaX_ = 0;
    int x_ = 0;
    int y_ = 0;
};
