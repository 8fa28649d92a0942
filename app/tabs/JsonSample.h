#pragma once

#include <QString>
#include <optional>

// The sample JSON ticket of the Json tab: sixteen items (logos, a title, a header block, eight
// menu lines whose amounts add up to the total, the total, a closing block, a Code 128 barcode
// and a QR code) in cJSON's indented form, ending with one line feed. Nothing when the document
// cannot be built or printed.
std::optional<QString> jsonSampleText();

// A menu line: the dish padded to 18 display columns (a Chinese character takes two), a space,
// the quantity 1, then the price and the amount right-aligned in three columns after a space.
QString menuLine(const QString& dish, int amount);
