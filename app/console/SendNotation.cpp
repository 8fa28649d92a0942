/*
 * Turns typed text into the bytes to send, with commandBytes() choosing the conversion by
 * notation. No conversion reports bad input to its caller.
 */
#include "SendNotation.h"

#include <QStringList>
#include <QTextCodec>

namespace {

// The value of an ASCII hex digit, or -1.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

QByteArray parseHex(const QByteArray& characters) {
    QByteArray bytes;
    int i = 0;
    const int count = characters.size();
    // Characters that are not hex digits are skipped, and a digit without a partner becomes a byte
    // of its own: "4 1B" gives 04 1B, and "1B 4" gives 1B 04 through the check after the loop.
    while (count - i >= 2) {
        const int high = HexDigit(characters[i]);
        if (high < 0) {
            ++i;
            continue;
        }
        const int low = HexDigit(characters[i + 1]);
        bytes += static_cast<char>(low >= 0 ? high * 16 + low : high);
        i += 2;
    }
    if (count - i == 1 && HexDigit(characters[i]) >= 0) {
        bytes += static_cast<char>(HexDigit(characters[i]));
    }
    return bytes;
}

QByteArray parseDecimalList(const QString& text) {
    QString list = text;
    list.remove('[').remove(']').replace(',', ' ');
    QByteArray bytes;
    for (const QString& part : list.split(' ', Qt::SkipEmptyParts)) {
        // Only the low eight bits are kept, and a part that is not a number counts as 0:
        // "[27,64,300]" gives 1B 40 2C.
        bytes += static_cast<char>(part.trimmed().toLongLong() & 0xFF);
    }
    return bytes;
}

QByteArray eightBitText(const QString& text) {
    return text.toLatin1();
}

QByteArray commandBytes(const QString& text, SendNotation notation) {
    switch (notation) {
        case SendNotation::Hex:
            return parseHex(eightBitText(text));
        case SendNotation::Dec:
            return parseDecimalList(text);
        case SendNotation::Utf8:
            return text.toUtf8();
        case SendNotation::Gbk: {
            QTextCodec* gbk = QTextCodec::codecForName("GBK");
            // Without a GBK codec the result is empty, so there is nothing to send.
            return gbk != nullptr ? gbk->fromUnicode(text) : QByteArray();
        }
        case SendNotation::Ascii:
            break;
    }
    return eightBitText(text);
}
