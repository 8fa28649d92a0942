#include "ReceiveRenderer.h"

#include <QTextCodec>

namespace {

QString HexLines(const QByteArray& bytes) {
    QByteArray text;
    text.reserve(bytes.size() * 3);
    for (int i = 0; i < bytes.size(); ++i) {
        text += bytes.mid(i, 1).toHex().toUpper();
        text += (i % 16 == 15 || i == bytes.size() - 1) ? '\n' : ' ';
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
