#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QVector>

// One row of the trace: a command the tool sent or an answer the printer sent back.
struct TraceRow {
    enum class Direction { Sent, Received };

    qint64 msecsSinceEpoch = 0;  // when the bytes reached the trace
    Direction direction = Direction::Sent;
    quint64 offset = 0;  // of its first byte, counted in its direction since the port opened
    quint64 length = 0;
    QString bytes;  // the first bytes in hex, shortened when long: what the view shows
    QString mnemonic;
    QString meaning;
    // Every byte of the row, what Save writes; of a row longer than the decoder's byte bound
    // only its first bytes, fewer than `length`.
    QByteArray data;
};

using TraceRows = QVector<TraceRow>;

// The most bytes the trace's rows keep in each place they wait (in the decoder, on the way, in
// the model), and so the most one row keeps: a 10 MB job fits whole.
constexpr qint64 kTraceMaxBytes = 16 * 1024 * 1024;

Q_DECLARE_METATYPE(TraceRows)
