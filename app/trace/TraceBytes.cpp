/*
 * Turns offsets in one direction's stream into bytes. While `explain` runs, its callback may call
 * take(), which joins carried bytes with those of the current piece. What is left then goes into
 * `carried_` before the next piece.
 */
#include "trace/TraceBytes.h"

#include <algorithm>

void TraceBytes::read(const QByteArray& block, const Explain& explain) {
    for (int at = 0; at < block.size(); at += kPieceBytes) {
        const int length = std::min(kPieceBytes, block.size() - at);
        piece_ = block.constData() + at;
        pieceFrom_ = pieceEnd_;
        pieceEnd_ += static_cast<quint64>(length);
        explain(reinterpret_cast<const uint8_t*>(piece_), static_cast<size_t>(length));
        // What no row took is carried to the next piece. An item that lost bytes already carries
        // all it may, so nothing of a later piece joins its start.
        appendFromPiece(carriedEnd(), pieceEnd_, &carried_);
    }
    // The block is the caller's, so a take() between reads finds only carried bytes.
    piece_ = nullptr;
}

void TraceBytes::appendFromPiece(quint64 from, quint64 to, QByteArray* out) const {
    if (piece_ == nullptr) return;
    from = std::max(from, pieceFrom_);
    // The clamp to 0 keeps a negative room from wrapping to a huge unsigned number.
    to = std::min(
        {to, pieceEnd_, from + static_cast<quint64>(std::max<qint64>(0, maxBytes_ - out->size()))});
    if (from < to) out->append(piece_ + (from - pieceFrom_), static_cast<int>(to - from));
}

QByteArray TraceBytes::take(quint64 offset, quint64 length) {
    const quint64 end = offset + length;
    QByteArray bytes;
    if (offset < carriedEnd()) {
        const quint64 from = std::max(offset, taken_);
        bytes = carried_.mid(static_cast<int>(from - taken_),
                             static_cast<int>(std::min(end, carriedEnd()) - from));
    }
    appendFromPiece(std::max(offset, carriedEnd()), end, &bytes);
    // carriedEnd() counts from `taken_`, so `taken_` moves last. With 10 bytes carried from offset
    // 100, take(100, 4) leaves 6 from 104.
    if (end >= carriedEnd()) {
        carried_.clear();
    } else if (end > taken_) {
        carried_.remove(0, static_cast<int>(end - taken_));
    }
    taken_ = std::max(taken_, end);
    return bytes;
}

void TraceBytes::reset() {
    carried_.clear();
    taken_ = pieceFrom_ = pieceEnd_ = 0;
}
