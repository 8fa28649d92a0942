/*
 * Builds the form through setupUi, lends out its two buttons, and records OK by setting `ok`
 * before closing; other ways out leave the flag as it was.
 */
#include "questions/DSInputDialog.h"

#include "ui_DSInputDialog.h"

DSInputDialog::DSInputDialog(QWidget* parent) : QDialog(parent), ui(new Ui::DSInputDialog) {
    ui->setupUi(this);
}

DSInputDialog::~DSInputDialog() {
    delete ui;
}

QPushButton* DSInputDialog::okButton() const {
    return ui->btnOk;
}

QPushButton* DSInputDialog::cancelButton() const {
    return ui->btnCancel;
}

void DSInputDialog::on_btnOk_clicked() {
    ok = true;
    close();
}

void DSInputDialog::on_btnCancel_clicked() {
    close();
}
