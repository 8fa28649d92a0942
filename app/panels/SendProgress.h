#pragma once

#include <QString>
#include <QtGlobal>
#include <deque>

// What the status line says of the running action's bytes: how far it is, how fast the printer
// takes them and how long the rest takes at that pace. The rate is that of the last few seconds,
// so that it follows a printer that slows down or stops (paper out, a full buffer).
class SendProgress {
  public:
    // A progress tick of the running action: `sent` of its `total` bytes have left the machine
    // after `runningMs`. A tick earlier than the last one is a new action's first.
    void note(qint64 sent, qint64 total, qint64 runningMs);
    // The next tick is a new action's.
    void clear();
    // "42%, 860.0 kB of 2.0 MB, 50.0 kB/s, 25 s left"; the rate and the time left come once the
    // ticks span long enough to measure the rate, and "the printer takes nothing" stands for
    // them while no byte leaves. Empty for an action without a total.
    QString text() const;

  private:
    struct Tick {
        qint64 sent;
        qint64 ms;
    };
    // Bytes a second over the kept ticks; negative while they span too short a time.
    double bytesPerSecond() const;

    std::deque<Tick> ticks_;
    qint64 total_ = 0;
};
