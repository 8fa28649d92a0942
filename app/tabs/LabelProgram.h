#pragma once

#include <QByteArray>
#include <QString>
#include <variant>

// What the BarcodeLabel tab's form says. Sizes are millimetres (8 dots each); the numbers are
// read into 64 bits, a text that is not a number being 0.
struct LabelProgramForm {
    qint64 paperWidth = 0;   // W, the label stock
    qint64 paperHeight = 0;  // H, one label
    qint64 countPerRow = 0;  // n, labels across the stock
    qint64 interval = 0;     // I, the gap between labels
    QByteArray content;      // C, the first barcode's content (UTF-8)
    qint64 rowCount = 0;     // N, label rows to print
};

// The label printer program for the form (SIZE, SET COUNTER, CLS, @1, a BARCODE and TEXT pair
// per label across, PRINT), with each Code 128 barcode centred on its label and a GBK caption
// under it; it grows as long as the form needs. Or why the form cannot make a program the
// printer reads as meant: negative numbers, labels of no width, a content with a double quote or
// a line end (they would end the quoted text early), or a program of more than 1 MiB.
std::variant<QByteArray, QString> composeLabelProgram(const LabelProgramForm& form);
