#include "questions/DialogParent.h"

#include <QApplication>
#include <QWidget>

QWidget* dialogParent() {
    if (QWidget* active = QApplication::activeWindow()) return active;
    // Named by class, not included: the boxes are shown from below the window's own code.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->inherits("Widget")) return window;
    }
    return nullptr;
}
