#include "PrintOutcome.h"

#include <QMessageBox>

void endPrintAction(KVPrinterHandle* handle, const PrintOutcome& outcome) {
    if (!outcome.succeeded()) showWarning("Write failed");
    Port_Flush(handle);
}

void showWarning(const QString& text) {
    QMessageBox::warning(nullptr, "Warning", text, QMessageBox::Ok);
}

void showQueryOutcome(const QString& title, const QString& text) {
    QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
}
