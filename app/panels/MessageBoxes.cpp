#include "panels/MessageBoxes.h"

#include <QMessageBox>

#include "questions/DialogParent.h"

void showWarning(const QString& text) {
    QMessageBox::warning(dialogParent(), "Warning", text, QMessageBox::Ok);
}

void showQueryOutcome(const QString& title, const QString& text) {
    QMessageBox::information(dialogParent(), title, text, QMessageBox::Ok);
}
