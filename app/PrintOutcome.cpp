#include "PrintOutcome.h"

#include <QMessageBox>

PrintOutcome writeRaw(KVPrinterHandle* handle, const QByteArray& bytes, unsigned int timeoutMs) {
    const int written = Port_Write(
        handle, reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size(), timeoutMs);
    PrintOutcome outcome;
    if (written != bytes.size()) outcome.fail();
    return outcome;
}

void endPrintAction(KVPrinterHandle* handle, const PrintOutcome& outcome) {
    if (!outcome.succeeded()) showWarning("Write failed");
    Port_Flush(handle);
}

void endPrintAction(KVPrinterHandle* handle, int result) {
    PrintOutcome outcome;
    outcome << result;
    endPrintAction(handle, outcome);
}

void showWarning(const QString& text) {
    QMessageBox::warning(nullptr, "Warning", text, QMessageBox::Ok);
}

void showQueryOutcome(const QString& title, const QString& text) {
    QMessageBox::information(nullptr, title, text, QMessageBox::Ok);
}
