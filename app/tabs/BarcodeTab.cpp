/*
 * Maps a row of the barcode type list to the printer's type code in the same way for the content
 * check and for the print, which does not run that check itself.
 */
#include "BarcodeTab.h"

#include "SymbolEncoding.h"

namespace {
constexpr int kFirstTypeCode = 65;  // UPC-A
constexpr int kHeight = 60;
constexpr int kReadableFont = 0;
constexpr int kReadableBelow = 2;
constexpr int kFeedLines = 3;
}  // namespace

QStringList barcodeTypeNames() {
    return {"UPC-A", "UPC-E", "EAN13", "EAN8", "CODE39", "ITF", "CODEBAR", "CODE93", "CODE128"};
}

QStringList barcodeSamples() {
    // Paired with barcodeTypeNames by position: the last, index 8, is for CODE128, whose code is 8
    // + 65 = 73.
    return {"12345678901", "123456",   "123456789012", "1234567",  "39",
            "25",          "A123456A", "93",           "NO.123456"};
}

QString barcodeRefusal(int typeIndex, const QByteArray& content) {
    const SymbolEncoding symbol =
        SymbolEncoding::Barcode(typeIndex + kFirstTypeCode, content.toStdString());
    return QString::fromStdString(symbol.Refusal());
}

PrintOutcome printBarcode(KVPrinterHandle* handle, int typeIndex, int unitWidth,
                          const QByteArray& content) {
    PrintOutcome outcome;
    // Operands of << run left to right, so the settings go out before the barcode they shape.
    outcome << Pos_SetBarcodeUnitWidth(handle, unitWidth) << Pos_SetBarcodeHeight(handle, kHeight)
            << Pos_SetBarcodeReadableTextFontType(handle, kReadableFont)
            << Pos_SetBarcodeReadableTextPosition(handle, kReadableBelow)
            << Pos_PrintBarcode(handle, typeIndex + kFirstTypeCode, content.constData())
            << Pos_FeedLine(handle, kFeedLines);
    return outcome;
}
