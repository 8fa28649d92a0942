#include "QRCodeTab.h"

#include "SymbolEncoding.h"

// The printer picks the smallest version the text fits, at the level the operator chose.
QString qrCodeRefusal(int levelIndex, const QByteArray& text) {
    return QString::fromStdString(
        SymbolEncoding::QrCode(text.toStdString(), 0, levelIndex).Refusal());
}

PrintOutcome printQRCode(KVPrinterHandle* handle, int sizeIndex, int levelIndex,
                         const QByteArray& text) {
    PrintOutcome outcome;
    outcome << Pos_PrintQRCode(handle, sizeIndex + 1, levelIndex + 1, text.constData())
            << Pos_FeedLine(handle, 3);
    return outcome;
}
