#include "catalogue/FontCheckBlock.h"

namespace {

const QByteArray kLineEnd("\r\n");

// The printable single-byte codes in rows: 21-3F (the space left out), then 40-5F ... E0-FF,
// each row ended by a line end, and a blank line after them.
QByteArray singleByteRows() {
    QByteArray rows;
    for (int code = 0x21; code <= 0x3F; ++code) rows += char(code);
    rows += kLineEnd;
    for (int start = 0x40; start <= 0xE0; start += 0x20) {
        for (int code = start; code < start + 0x20; ++code) rows += char(code);
        rows += kLineEnd;
    }
    return rows + kLineEnd;
}

// Two codes for each lead byte A1-AF (trail bytes A1 and FE), one for each lead byte B0-FE.
QByteArray doubleByteSample() {
    QByteArray codes;
    for (int lead = 0xA1; lead <= 0xAF; ++lead) {
        codes += char(lead);
        codes += char(0xA1);
        codes += char(lead);
        codes += char(0xFE);
    }
    for (int lead = 0xB0; lead <= 0xFE; ++lead) {
        codes += char(lead);
        codes += char(0xA1);
    }
    return codes + kLineEnd;
}

}  // namespace

QByteArray fontCheckBlock() {
    QByteArray block;
    block += QByteArray::fromHex(
                 "1B40"
                 "1B7000FFFF"
                 "1B7001FFFF"
                 "1B4A10") +
             kLineEnd;
    block += QByteArray::fromHex(
                 "1B40"
                 "1C2E"
                 "1B7401"
                 "1B2100") +
             singleByteRows();
    block += QByteArray::fromHex("1B2101") + singleByteRows();
    block += QByteArray::fromHex(
                 "1B40"
                 "1C26"
                 "1B3900") +
             doubleByteSample();
    block += QByteArray::fromHex(
        "1D564200"
        "1B40");
    return block;
}
