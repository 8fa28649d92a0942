#include "panels/SendProgress.h"

#include <QLocale>
#include <cmath>

namespace {

// The rate is measured over this much of the latest ticks, once they span kShortestSpanMs.
constexpr qint64 kRateSpanMs = 3000;
constexpr qint64 kShortestSpanMs = 1000;

// kB and MB as they are written, in thousands: the traditional format writes kB for 1024 bytes.
QString dataSize(qint64 bytes) {
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

// "25 s", "3 min 20 s", "1 h 5 min".
QString duration(qint64 seconds) {
    const qint64 hours = seconds / 3600;
    const qint64 minutes = seconds / 60 % 60;
    if (hours > 0) return QString("%1 h %2 min").arg(hours).arg(minutes);
    if (minutes > 0) return QString("%1 min %2 s").arg(minutes).arg(seconds % 60);
    return QString("%1 s").arg(seconds);
}

}  // namespace

void SendProgress::note(qint64 sent, qint64 total, qint64 runningMs) {
    if (!ticks_.empty() && runningMs < ticks_.back().ms) clear();
    total_ = total;
    ticks_.push_back({sent, runningMs});
    while (ticks_.size() > 2 && runningMs - ticks_[1].ms >= kRateSpanMs) ticks_.pop_front();
}

void SendProgress::clear() {
    ticks_.clear();
    total_ = 0;
}

double SendProgress::bytesPerSecond() const {
    if (ticks_.size() < 2) return -1;
    const qint64 span = ticks_.back().ms - ticks_.front().ms;
    if (span < kShortestSpanMs) return -1;
    return (ticks_.back().sent - ticks_.front().sent) * 1000.0 / span;
}

QString SendProgress::text() const {
    if (total_ <= 0 || ticks_.empty()) return QString();
    const qint64 sent = ticks_.back().sent;
    QString text =
        QString("%1%, %2 of %3").arg(sent * 100 / total_).arg(dataSize(sent), dataSize(total_));
    const double rate = bytesPerSecond();
    if (rate < 0 || sent >= total_) return text;
    if (rate == 0) return text + ", the printer takes nothing";
    const auto secondsLeft = static_cast<qint64>(std::ceil((total_ - sent) / rate));
    return text + QString(", %1/s, %2 left")
                      .arg(dataSize(static_cast<qint64>(rate)), duration(secondsLeft));
}
