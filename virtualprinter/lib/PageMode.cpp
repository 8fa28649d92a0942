/*
 * Keeps a position beside a page surface, so that successive objects are placed from it in the
 * page's own direction until the page is read out whole.
 */
#include "PageMode.h"

PageMode::PageMode(int paperWidth) {
    page_.SetArea(paperWidth, kDefaultHeight);
}

void PageMode::Enter() {
    on_ = true;
    // Only the dots go: the area and the direction stay.
    page_.Clear();
    x_ = y_ = 0;
}

void PageMode::Leave() {
    on_ = false;
    page_.Clear();
}

void PageMode::Reset(int paperWidth) {
    on_ = false;
    areaX_ = 0;
    page_.SetDirection(0);
    page_.SetArea(paperWidth, kDefaultHeight);
}

void PageMode::SetArea(int x, int width, int height) {
    areaX_ = x;
    page_.SetArea(width, height);
}

void PageMode::NextLine(int lineHeight) {
    x_ = 0;
    y_ += lineHeight;
}

void PageMode::Draw(const MonoCanvas& object, int dx, int dy) {
    page_.Drawing().Draw(object, x_ + dx, y_ + dy);
}
