/*
 * Asks for values in modal dialogs and returns std::nullopt when a dialog is not confirmed, so a
 * cancel cannot be mistaken for an answer. Single numbers and list choices use Qt's ready-made
 * dialogs, while the heat parameters share one dialog laid out by hand.
 */
#include "catalogue/InputDialogs.h"

#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>

#include "DialogParent.h"
#include "catalogue/DSInputDialog.h"

std::optional<int> askInteger(const QString& title, const QString& label, int initial, int minimum,
                              int maximum) {
    bool ok = false;
    // After a cancel getInt() still returns a number, so only `ok` tells the two cases apart.
    const int value =
        QInputDialog::getInt(dialogParent(), title, label, initial, minimum, maximum, 1, &ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

std::optional<QString> askItem(const QString& title, const QString& label, const QStringList& items,
                               int initial) {
    bool ok = false;
    // The `false` makes the list read-only, so the answer is one of `items`; testSetPrintDensity()
    // relies on this when it takes the leading digit.
    const QString item =
        QInputDialog::getItem(dialogParent(), title, label, items, initial, false, &ok);
    return ok ? std::optional<QString>(item) : std::nullopt;
}

namespace {

// The dialog is the parent of both widgets and deletes them, so the returned pointer is valid only
// while the dialog exists.
QLineEdit* addField(DSInputDialog& dialog, const QString& label, const QString& value, int y) {
    auto* caption = new QLabel(label, &dialog);
    caption->setGeometry(20, y, 100, 30);
    auto* edit = new QLineEdit(value, &dialog);
    edit->setGeometry(120, y, 100, 30);
    return edit;
}

}  // namespace

std::optional<HeatParameters> askHeatParameters() {
    constexpr int kWidth = 240;
    constexpr int kHeight = 200;
    // Qt centres a dialog over its parent when it shows it.
    DSInputDialog dialog(dialogParent());
    dialog.resize(kWidth, kHeight);
    dialog.setWindowTitle("HeatPara");
    QLineEdit* dots = addField(dialog, "HeatDots: ", "80", 20);
    QLineEdit* onTime = addField(dialog, "HeatOnTime(us): ", "800", 60);
    QLineEdit* offTime = addField(dialog, "HeatOffTime(us): ", "20", 100);
    dialog.okButton()->setGeometry(20, 140, 90, 30);
    dialog.cancelButton()->setGeometry(120, 140, 90, 30);
    dialog.exec();
    if (!dialog.okPressed()) return std::nullopt;
    // The fields are read while the dialog is still alive on the stack. toInt() gives 0 for text
    // that is not a whole number.
    return HeatParameters{dots->text().toInt(), onTime->text().toInt(), offTime->text().toInt()};
}
