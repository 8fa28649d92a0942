/*
 * Maps the stored symbol number to log text, with a fallback for other numbers.
 */
#include "CodeSettings.h"

const char* CodeSettings::SelectedName() const {
    return symbols.selected == kSymbolQr       ? "QR code"
           : symbols.selected == kSymbolPdf417 ? "PDF417"
                                               : "a symbol this printer does not make";
}
