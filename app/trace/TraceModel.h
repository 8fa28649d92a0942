#pragma once

#include <QAbstractTableModel>
#include <deque>

#include "trace/TraceRow.h"

// The trace the window shows: the newest rows, at most maxRows of them holding at most maxBytes,
// the oldest dropped as new ones come. Rows come in batches (one insert each); while paused,
// batches are counted and not shown. Lives on the window's thread.
class TraceModel : public QAbstractTableModel {
    Q_OBJECT

  public:
    enum Column { TimeColumn, DirectionColumn, OffsetColumn, BytesColumn, MeaningColumn, Columns };

    explicit TraceModel(int maxRows, qint64 maxBytes = kTraceMaxBytes, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

    // Adds the newest rows; `droppedBefore` older ones were dropped on the way.
    void appendRows(const TraceRows& rows, qint64 droppedBefore = 0);
    void clear();
    void setPaused(bool paused);
    bool isPaused() const { return paused_; }
    // Rows that came while paused, since the last pause began.
    qint64 skippedRows() const { return skipped_; }
    // Rows dropped from the start to keep within the bound, since the last clear.
    qint64 droppedRows() const { return dropped_; }
    int maxRows() const { return maxRows_; }
    qint64 maxBytes() const { return maxBytes_; }
    const std::deque<TraceRow>& rows() const { return rows_; }

  signals:
    // The rows shown, the rows skipped while paused or the rows dropped changed.
    void countsChanged();

  private:
    bool overBound(size_t rows, qint64 bytes) const;
    void dropOldest();

    const int maxRows_;
    const qint64 maxBytes_;
    std::deque<TraceRow> rows_;
    qint64 bytes_ = 0;  // the data of rows_
    bool paused_ = false;
    qint64 skipped_ = 0;
    qint64 dropped_ = 0;
};
