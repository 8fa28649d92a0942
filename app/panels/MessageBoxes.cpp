/*
 * Shows modal boxes over the window given by dialogParent(); each call returns once the operator
 * has closed its box.
 */
#include "panels/MessageBoxes.h"

#include <QMessageBox>
#include <QPushButton>

#include "questions/DialogParent.h"

void showWarning(const QString& text) {
    QMessageBox::warning(dialogParent(), "Warning", text, QMessageBox::Ok);
}

void showInformation(const QString& title, const QString& text) {
    QMessageBox::information(dialogParent(), title, text, QMessageBox::Ok);
}

bool askSendAnyway(const QString& refusal) {
    QMessageBox box(QMessageBox::Question, "Send anyway?",
                    "The printer will not print this: " + refusal + ".\nSend it anyway?",
                    QMessageBox::NoButton, dialogParent());
    // Without this Qt guesses the format, and a refusal containing markup could be shown as rich
    // text.
    box.setTextFormat(Qt::PlainText);
    QPushButton* send = box.addButton("Send anyway", QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // Only the send button counts as consent; Escape and closing the box act as Cancel.
    return box.clickedButton() == send;
}
