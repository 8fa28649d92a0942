/*
 * Feeds each block through TraceBytes into the explainer, whose items come back through add()
 * while the block is still being read, so that each row can take its bytes. Rows gather in
 * `pending_` until the batch timer sends them. A second timer, restarted by each received block,
 * has the explainer give up what it still holds once the printer falls quiet. Only the holds and
 * the batch flag are shared between threads.
 */
#include "trace/TraceDecoder.h"

#include <QDateTime>
#include <utility>

#include "PrinterAnswers.h"

TraceDecoder::TraceDecoder(int maxRows, qint64 maxBytes)
    : maxRows_(maxRows),
      maxBytes_(maxBytes),
      // With the trace off no row takes bytes, so none are carried for one.
      sentBytes_(maxRows > 0 ? maxBytes : 0),
      receivedBytes_(maxRows > 0 ? maxBytes : 0),
      batchTimer_(this),
      receivedPauseTimer_(this) {
    // A queued signal can carry TraceRows only once the type is registered.
    qRegisterMetaType<TraceRows>("TraceRows");
    batchTimer_.setSingleShot(true);
    batchTimer_.setInterval(kBatchMs);
    connect(&batchTimer_, &QTimer::timeout, this, &TraceDecoder::onBatchTimer);
    receivedPauseTimer_.setSingleShot(true);
    receivedPauseTimer_.setInterval(kReceivedPauseMs);
    connect(&receivedPauseTimer_, &QTimer::timeout, this, &TraceDecoder::onReceivedPause);
    explainer_.SetAutomaticStatusSink([this](const uint8_t* block) {
        // A later block overwrites an earlier one, so one onBytesReceived reports at most the
        // newest.
        newestBlock_ = QByteArray(reinterpret_cast<const char*>(block),
                                  static_cast<int>(AutomaticStatusAnswer::kLength));
    });
}

void TraceDecoder::onBytesSent(const QByteArray& bytes) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    sentBytes_.read(bytes, [&](const uint8_t* piece, size_t length) {
        explainer_.Sent(piece, length,
                        [&](const ExplainedItem& item) { add(item, sentBytes_, now); });
    });
}

void TraceDecoder::onBytesReceived(const QByteArray& bytes) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    receivedBytes_.read(bytes, [&](const uint8_t* piece, size_t length) {
        explainer_.Received(piece, length,
                            [&](const ExplainedItem& item) { add(item, receivedBytes_, now); });
    });
    if (!newestBlock_.isEmpty()) emit automaticStatusRead(std::exchange(newestBlock_, {}));
    receivedPauseTimer_.start();
    ReceivedBytes::Hold decoded;  // let go after the lock below: letting go takes another
    std::lock_guard<std::mutex> lock(holdsMutex_);
    if (holds_.empty()) return;
    // Holds are matched to blocks by order alone: the oldest goes with the block just decoded.
    decoded = std::move(holds_.front());
    holds_.pop_front();
}

void TraceDecoder::expectReceived(ReceivedBytes::Hold hold) {
    std::lock_guard<std::mutex> lock(holdsMutex_);
    holds_.push_back(std::move(hold));
}

void TraceDecoder::onReceivedPause() {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // No piece is being read here, so these rows get their bytes from what was carried over.
    explainer_.ReceivedPause([&](const ExplainedItem& item) { add(item, receivedBytes_, now); });
}

void TraceDecoder::onConnectionStarted() {
    // The three restart together, because add() uses the explainer's offsets to find bytes in the
    // other two.
    explainer_.Reset();
    sentBytes_.reset();
    receivedBytes_.reset();
}

void TraceDecoder::add(const ExplainedItem& item, TraceBytes& bytes, qint64 now) {
    if (maxRows_ == 0) return;
    const bool sent = item.direction == ExplainedItem::Direction::Sent;
    pending_.push_back({now, sent ? TraceRow::Direction::Sent : TraceRow::Direction::Received,
                        item.offset, item.length, QString::fromStdString(item.bytes),
                        QString::fromStdString(item.mnemonic), QString::fromStdString(item.meaning),
                        bytes.take(item.offset, item.length)});
    pendingBytes_ += pending_.back().data.size();
    // The newest row stays even if it alone exceeds the byte bound. With `maxRows_` 3, a fourth
    // row pushes out the first and `dropped_` grows by 1.
    while (pending_.size() > 1 &&
           (pending_.size() > static_cast<size_t>(maxRows_) || pendingBytes_ > maxBytes_)) {
        pendingBytes_ -= pending_.front().data.size();
        pending_.pop_front();
        ++dropped_;
    }
    // A running timer is left alone, since restarting it for each row would put the batch off as
    // long as rows kept coming.
    if (!batchTimer_.isActive()) batchTimer_.start();
}

void TraceDecoder::onBatchTimer() {
    // The window is still busy with the last batch: rows stay in `pending_`, under its bounds, and
    // the timer tries again.
    if (batchOnItsWay_) {
        batchTimer_.start();
        return;
    }
    // Set before the signal, so that a batchTaken() answering at once is not overwritten.
    batchOnItsWay_ = true;
    TraceRows batch(pending_.begin(), pending_.end());
    pending_.clear();
    pendingBytes_ = 0;
    emit rowsDecoded(batch, std::exchange(dropped_, 0));
}
