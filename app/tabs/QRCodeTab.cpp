/*
 * Maps zero-based list positions to the printer's one-based codes: index 0 is sent as 1.
 */
#include "QRCodeTab.h"

PrintOutcome printQRCode(KVPrinterHandle* handle, int sizeIndex, int levelIndex,
                         const QByteArray& text) {
    PrintOutcome outcome;
    outcome << Pos_PrintQRCode(handle, sizeIndex + 1, levelIndex + 1, text.constData())
            << Pos_FeedLine(handle, 3);
    return outcome;
}
