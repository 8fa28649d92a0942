#include "trace/TraceDecoder.h"

#include <QDateTime>
#include <utility>

namespace {

const uint8_t* Data(const QByteArray& bytes) {
    return reinterpret_cast<const uint8_t*>(bytes.constData());
}

}  // namespace

TraceDecoder::TraceDecoder(int maxRows)
    : maxRows_(maxRows), batchTimer_(this), receivedPauseTimer_(this) {
    qRegisterMetaType<TraceRows>("TraceRows");
    batchTimer_.setSingleShot(true);
    batchTimer_.setInterval(kBatchMs);
    connect(&batchTimer_, &QTimer::timeout, this, &TraceDecoder::onBatchTimer);
    receivedPauseTimer_.setSingleShot(true);
    receivedPauseTimer_.setInterval(kReceivedPauseMs);
    connect(&receivedPauseTimer_, &QTimer::timeout, this, &TraceDecoder::onReceivedPause);
}

void TraceDecoder::onBytesSent(const QByteArray& bytes) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    explainer_.Sent(Data(bytes), static_cast<size_t>(bytes.size()),
                    [&](const ExplainedItem& item) { add(item, now); });
}

void TraceDecoder::onBytesReceived(const QByteArray& bytes) {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    explainer_.Received(Data(bytes), static_cast<size_t>(bytes.size()),
                        [&](const ExplainedItem& item) { add(item, now); });
    receivedPauseTimer_.start();
    ReceivedBytes::Hold decoded;  // let go after the lock below: letting go takes another
    std::lock_guard<std::mutex> lock(holdsMutex_);
    if (holds_.empty()) return;
    decoded = std::move(holds_.front());
    holds_.pop_front();
}

void TraceDecoder::expectReceived(ReceivedBytes::Hold hold) {
    std::lock_guard<std::mutex> lock(holdsMutex_);
    holds_.push_back(std::move(hold));
}

void TraceDecoder::onReceivedPause() {
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    explainer_.ReceivedPause([&](const ExplainedItem& item) { add(item, now); });
}

void TraceDecoder::onConnectionStarted() {
    explainer_.Reset();
}

void TraceDecoder::add(const ExplainedItem& item, qint64 now) {
    if (pending_.size() >= static_cast<size_t>(maxRows_)) {
        pending_.pop_front();
        ++dropped_;
    }
    const bool sent = item.direction == ExplainedItem::Direction::Sent;
    pending_.push_back({now, sent ? TraceRow::Direction::Sent : TraceRow::Direction::Received,
                        item.offset, item.length, QString::fromStdString(item.bytes),
                        QString::fromStdString(item.mnemonic),
                        QString::fromStdString(item.meaning)});
    if (!batchTimer_.isActive()) batchTimer_.start();
}

void TraceDecoder::onBatchTimer() {
    if (batchOnItsWay_) {
        batchTimer_.start();
        return;
    }
    batchOnItsWay_ = true;
    TraceRows batch(pending_.begin(), pending_.end());
    pending_.clear();
    emit rowsDecoded(batch, std::exchange(dropped_, 0));
}
