/*
 * Renders received bytes as text for the receive area, with one branch for each notation. Hex and
 * Latin-1 depend on the current delivery alone, while UTF-8 and GBK go through decoders that carry
 * an unfinished character over to the next call, so deliveries must be rendered once each and in
 * order.
 */
#include "ReceiveRenderer.h"

#include <QTextCodec>
#include <algorithm>

namespace {

// Written straight into one buffer: this runs for every delivery while a printer streams.
QString HexLines(const QByteArray& bytes) {
    static const char kDigits[] = "0123456789ABCDEF";
    // Each byte takes exactly three characters, two digits and a separator, so the size is known
    // beforehand and the loop fills every position.
    QByteArray text(bytes.size() * 3, Qt::Uninitialized);
    for (int i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        text[3 * i] = kDigits[byte >> 4];
        text[3 * i + 1] = kDigits[byte & 0x0F];
        text[3 * i + 2] = (i % 16 == 15 || i == bytes.size() - 1) ? '\n' : ' ';
    }
    return QString::fromLatin1(text);
}

QByteArray UpToFirstZero(const QByteArray& bytes) {
    const int zero = bytes.indexOf('\0');
    return zero < 0 ? bytes : bytes.left(zero);
}

std::unique_ptr<QTextDecoder> DecoderFor(const char* codecName) {
    QTextCodec* codec = QTextCodec::codecForName(codecName);
    return codec != nullptr ? std::unique_ptr<QTextDecoder>(codec->makeDecoder()) : nullptr;
}

}  // namespace

ReceiveRenderer::ReceiveRenderer() : utf8_(DecoderFor("UTF-8")), gbk_(DecoderFor("GBK")) {}

QString ReceiveRenderer::renderShown(const QByteArray& bytes, ReceiveNotation notation,
                                     int shownLimit) {
    if (notation != ReceiveNotation::Hex || shownLimit < 0) return render(bytes, notation);
    constexpr int kCharsPerByte = 3;
    constexpr int kBytesPerLine = 16;
    const int shownBytes = shownLimit / kCharsPerByte + 1;
    int from = std::max(0, bytes.size() - shownBytes);
    // Moves back to a line start, because HexLines counts its 16 bytes from the start of its
    // input. With a limit of 4096 and 5000 bytes, 1366 bytes are wanted: `from` is 3634, lowered
    // to 3632, and 1368 bytes give 4104 characters, enough to fill the area.
    from -= from % kBytesPerLine;
    return HexLines(bytes.mid(from));
}

QString ReceiveRenderer::render(const QByteArray& bytes, ReceiveNotation notation) {
    switch (notation) {
        case ReceiveNotation::Hex:
            return HexLines(bytes);
        case ReceiveNotation::Utf8:
            return utf8_->toUnicode(UpToFirstZero(bytes));
        case ReceiveNotation::Gbk:
            return gbk_ != nullptr ? gbk_->toUnicode(bytes) : QString();
        case ReceiveNotation::Ascii:
            break;
    }
    return QString::fromLatin1(UpToFirstZero(bytes));
}
