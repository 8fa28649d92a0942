/*
 * Writes a label printer's program as text from the form's numbers. Unusable input is refused
 * first; then come the header lines, the label geometry in dots, a limit on the size, and one
 * BARCODE and TEXT pair per label. The variant holds either the program or the reason for
 * refusing.
 */
#include "tabs/LabelProgram.h"

#include <QDebug>
#include <QTextCodec>
#include <optional>

#include "tabs/Code128Width.h"

namespace {

constexpr qint64 kDotsPerMillimetre = 8;
constexpr qint64 kMaxProgramBytes = 1 << 20;

// The caption printed under each barcode.
QByteArray captionInGbk() {
    // Without a GBK codec the caption is empty, and the TEXT line is still written around it.
    QTextCodec* gbk = QTextCodec::codecForName("GBK");
    return gbk != nullptr ? gbk->fromUnicode(QString::fromUtf8("条形码")) : QByteArray();
}

// On a 30 mm label the barcode starts at 16 and is 240 - 88 = 152 dots high, ending at 168; the
// caption starts at 240 - 42 = 198.
QByteArray barcodeAndText(qint64 x, qint64 height, const QByteArray& caption) {
    QByteArray pair = QString::asprintf("BARCODE %lld,16,\"128\",%lld,1,0,2,4,@1\r\n", x,
                                        height * kDotsPerMillimetre - 88)
                          .toLatin1();
    pair += QString::asprintf("TEXT %lld,%lld,\"TSS24.BF2\",0,1,1,\"", x,
                              height * kDotsPerMillimetre - 42)
                .toLatin1();
    return pair + caption + "\"\r\n";
}

std::optional<QString> refusalOf(const LabelProgramForm& f) {
    if (f.paperWidth < 0 || f.paperHeight < 0 || f.countPerRow < 0 || f.interval < 0 ||
        f.rowCount < 0) {
        return QString("Sizes and counts cannot be negative.");
    }
    if (f.content.contains('"') || f.content.contains('\r') || f.content.contains('\n')) {
        return QString("The barcode content cannot contain a double quote or a line end.");
    }
    return std::nullopt;
}

}  // namespace

std::variant<QByteArray, QString> composeLabelProgram(const LabelProgramForm& f) {
    if (const auto refusal = refusalOf(f)) return *refusal;
    QByteArray program =
        QString::asprintf("SIZE %lld mm, %lld mm\r\n", f.paperWidth, f.paperHeight).toLatin1();
    program += "SET COUNTER @1 1\r\nCLS\r\n@1=\"" + f.content + "\"\r\n";
    // With no labels across, this guard prevents a division by zero and the program gets no pairs.
    if (f.countPerRow >= 1) {
        // The factor 2 is the narrow bar width that barcodeAndText writes in its BARCODE line;
        // change both together or the centring is lost.
        const qint64 barcode = 2 * qint64{code128Modules(f.content)};
        // For 100 mm, 3 labels and a 2 mm gap, a label is (100 - 4) / 3 = 32 mm or 256 dots, and
        // the pitch is 102 / 3 = 34 mm or 272 dots. Fractions of a millimetre are dropped before
        // the change to dots.
        const qint64 label =
            (f.paperWidth - (f.countPerRow - 1) * f.interval) / f.countPerRow * kDotsPerMillimetre;
        const qint64 pitch = (f.paperWidth + f.interval) / f.countPerRow * kDotsPerMillimetre;
        qDebug().noquote() << QString::asprintf("nSubPaperWidthDots:%lld BarcodeWidthDots:%lld",
                                                label, barcode);
        if (label <= 0)
            return QString(
                "The labels have no width: check the paper width, the "
                "count per row and the interval.");
        const QByteArray caption = captionInGbk();
        const qint64 firstX = (label - barcode) / 2;
        const qint64 longestPair =
            barcodeAndText(firstX + (f.countPerRow - 1) * pitch, f.paperHeight, caption).size();
        // Dividing the limit avoids the overflow that multiplying by a huge count could cause, and
        // a refusal comes before any pair is appended.
        if (f.countPerRow > kMaxProgramBytes / longestPair) {
            return QString("%1 labels per row would make a program of more than 1 MiB.")
                .arg(f.countPerRow);
        }
        for (qint64 i = 0; i < f.countPerRow; ++i) {
            program += barcodeAndText(firstX + i * pitch, f.paperHeight, caption);
        }
    }
    return program + QString::asprintf("PRINT %lld,1\r\n", f.rowCount).toLatin1();
}
