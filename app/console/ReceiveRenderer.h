#pragma once

#include <QByteArray>
#include <QString>
#include <QTextDecoder>
#include <memory>

// The renderings of the Cmd tab's receive area.
enum class ReceiveNotation { Hex, Utf8, Gbk, Ascii };

// Turns each delivery of received bytes into text in the chosen rendering. The UTF-8 and GBK
// renderings keep a decoder each, so a character split between two deliveries (USB delivers
// 64 bytes at a time) is shown whole once its last byte comes.
class ReceiveRenderer {
  public:
    ReceiveRenderer();

    // Hex: two upper-case digits a byte, a line feed after every 16th byte of the delivery and
    // after its last, blanks between. UTF-8 and the 8-bit (Latin-1) rendering stop at the first
    // zero byte of the delivery; GBK decodes all of it (nothing without a GBK codec).
    QString render(const QByteArray& bytes, ReceiveNotation notation);
    // The same for an area that keeps only its newest `shownLimit` code units (negative: all):
    // what it keeps of the text is the same, but Hex renders only the bytes whose text can
    // show, from the start of their line, so a large batch costs no more than a screenful. The
    // other renderings decode every byte: their decoders and the first zero need them all.
    QString renderShown(const QByteArray& bytes, ReceiveNotation notation, int shownLimit);

  private:
    std::unique_ptr<QTextDecoder> utf8_;
    std::unique_ptr<QTextDecoder> gbk_;
};
