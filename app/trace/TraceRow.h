#pragma once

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
    QString bytes;  // the first bytes in hex, shortened when long
    QString mnemonic;
    QString meaning;
};

using TraceRows = QVector<TraceRow>;

Q_DECLARE_METATYPE(TraceRows)
