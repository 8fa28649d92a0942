/*
 * Keeps the paper width under the same QSettings names and key as ToolSettings, so each reads what
 * the other wrote.
 */
#include "tabs/TextPaperWidth.h"

#include <QSettings>

namespace {
constexpr const char* kPaperWidthKey = "TextPictureWidthDots";
}  // namespace

int keptTextPaperWidth() {
    bool valid = false;
    const int dots = QSettings("Orvek", "Corvanta").value(kPaperWidthKey).toInt(&valid);
    return valid && dots > 0 ? dots : kWidePaperDots;
}

void keepTextPaperWidth(int dots) {
    QSettings("Orvek", "Corvanta").setValue(kPaperWidthKey, dots);
}
