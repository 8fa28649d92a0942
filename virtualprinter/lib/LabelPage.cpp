/*
 * Starts a label by replacing the previous canvas with a blank one.
 */
#include "LabelPage.h"

void LabelPage::Begin(int width, int height) {
    canvas_ = MonoCanvas(width, height);
}
