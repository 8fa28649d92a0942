#pragma once

#include <QByteArray>
#include <QString>

// The notations the Cmd tab sends in, and the bytes a typed text stands for in each.
enum class SendNotation { Hex, Dec, Utf8, Gbk, Ascii };

// Hexadecimal: pairs of digits are bytes, a lone digit is a byte of its own (the character
// after it is skipped), anything else is passed over: "1B 40" and "1B40" give 1B 40, "A,B"
// gives 0A 0B, "ABC" gives AB 0C. The input is 8-bit characters; bytes of 0x80 and above are not
// digits.
QByteArray parseHex(const QByteArray& characters);

// Decimal: "[" and "]" removed, commas taken as blanks, parts split at blanks; each part is a
// decimal number whose low 8 bits are the byte ("300" gives 2C), 0 when it is not a number.
// Line feeds do not separate numbers.
QByteArray parseDecimalList(const QString& text);

// The 8-bit form of text on this system: Latin-1, so that every byte value 0-255 round-trips;
// a character above U+00FF becomes '?'.
QByteArray eightBitText(const QString& text);

// The bytes the text stands for in the notation. GBK text is empty when no GBK codec exists.
QByteArray commandBytes(const QString& text, SendNotation notation);
