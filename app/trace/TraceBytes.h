#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <functional>

// The bytes of one direction that no row has taken yet, so that a row keeps every byte it stands
// for although the explainer keeps only what it needs to say what they mean. Bytes are explained
// in pieces of at most kPieceBytes; a row takes its bytes from the piece being explained and from
// those carried over from earlier pieces. Rows take their bytes in order, each where the last
// ended, so what is carried is the start of the item still coming: at most `maxBytes` of it, the
// rest of a larger one counted and dropped. Every byte is copied at most twice (carried, then
// into its row), however the blocks are cut.
class TraceBytes {
  public:
    using Explain = std::function<void(const uint8_t* bytes, size_t length)>;
    static constexpr int kPieceBytes = 64 * 1024;

    explicit TraceBytes(qint64 maxBytes) : maxBytes_(maxBytes) {}

    // The next block of the direction, handed to `explain` piece by piece; rows made meanwhile
    // take their bytes with take().
    void read(const QByteArray& block, const Explain& explain);
    // The bytes from `offset`, `length` of them, as far as they are at hand (a row longer than
    // maxBytes gets its first maxBytes); they and everything before them are let go.
    QByteArray take(quint64 offset, quint64 length);
    // A new connection: offsets restart at 0.
    void reset();

  private:
    quint64 carriedEnd() const { return taken_ + static_cast<quint64>(carried_.size()); }
    // Appends the piece's bytes from `from` to `to` to `out`, no more than `out` has room for.
    void appendFromPiece(quint64 from, quint64 to, QByteArray* out) const;

    const qint64 maxBytes_;
    QByteArray carried_;  // the first bytes not taken yet, from offset taken_ on
    quint64 taken_ = 0;   // the offset where the bytes not taken yet begin
    const char* piece_ = nullptr;
    quint64 pieceFrom_ = 0;
    quint64 pieceEnd_ = 0;  // the offset after the last byte read
};
