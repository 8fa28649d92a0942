/*
 * Keeps the shown rows in a deque and tells the view of every change to them. appendRows() first
 * trims the batch itself, then inserts it at the end, then lets dropOldest() remove what no longer
 * fits at the front. `bytes_` follows the rows' data through each step, so the byte bound is
 * checked without adding up all rows again.
 */
#include "trace/TraceModel.h"

#include "trace/TraceText.h"

TraceModel::TraceModel(int maxRows, qint64 maxBytes, QObject* parent)
    : QAbstractTableModel(parent), maxRows_(maxRows), maxBytes_(maxBytes) {}

int TraceModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TraceModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns;
}

QVariant TraceModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return QVariant();
    // The row is not checked against the size: an index must come from the model as it stands now.
    const TraceRow& row = rows_[static_cast<size_t>(index.row())];
    switch (index.column()) {
        case TimeColumn:
            return traceTime(row);
        case DirectionColumn:
            return traceDirection(row);
        case OffsetColumn:
            return QString::number(row.offset);
        case BytesColumn:
            return row.bytes;
        case MeaningColumn:
            return traceMeaning(row);
        default:
            return QVariant();
    }
}

QVariant TraceModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return QVariant();
    static const char* const titles[Columns] = {"Time", "Direction", "Offset", "Bytes", "Meaning"};
    return section >= 0 && section < Columns ? QString(titles[section]) : QVariant();
}

void TraceModel::appendRows(const TraceRows& rows, qint64 droppedBefore) {
    if (rows.isEmpty()) return;
    if (paused_) {
        skipped_ += rows.size() + droppedBefore;
        emit countsChanged();
        return;
    }
    // A batch larger than the bound keeps only its newest rows.
    int first = rows.size() - 1;
    qint64 batchBytes = rows.back().data.size();
    // Walks back from the newest row, which is kept whatever its size. With a bound of 100 rows, a
    // batch of 120 stops at `first` 20: 100 rows go in and 20 count as dropped.
    while (first > 0 &&
           !overBound(size_t(rows.size() - first + 1), batchBytes + rows[first - 1].data.size())) {
        batchBytes += rows[--first].data.size();
    }
    dropped_ += first + droppedBefore;
    const int count = rows.size() - first;
    const int start = static_cast<int>(rows_.size());
    // The view must hear the row numbers before the deque changes. The model may exceed its bound
    // until dropOldest(), which runs after this insert is closed because the two changes may not
    // nest.
    beginInsertRows(QModelIndex(), start, start + count - 1);
    rows_.insert(rows_.end(), rows.begin() + first, rows.end());
    bytes_ += batchBytes;
    endInsertRows();
    dropOldest();
    emit countsChanged();
}

bool TraceModel::overBound(size_t rows, qint64 bytes) const {
    return rows > static_cast<size_t>(maxRows_) || bytes > maxBytes_;
}

void TraceModel::dropOldest() {
    int excess = 0;
    qint64 bytes = bytes_;
    // Counts first and removes afterwards, so the view gets one removal: 5 rows under a bound of 3
    // give `excess` 2 and remove rows 0 to 1. The newest row is never counted.
    while (size_t(excess) + 1 < rows_.size() && overBound(rows_.size() - size_t(excess), bytes)) {
        bytes -= rows_[size_t(excess++)].data.size();
    }
    if (excess == 0) return;
    beginRemoveRows(QModelIndex(), 0, excess - 1);
    rows_.erase(rows_.begin(), rows_.begin() + excess);
    bytes_ = bytes;
    endRemoveRows();
    dropped_ += excess;
}

void TraceModel::clear() {
    beginResetModel();
    rows_.clear();
    bytes_ = 0;
    endResetModel();
    dropped_ = 0;
    skipped_ = 0;
    emit countsChanged();
}

void TraceModel::setPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    // Cleared when a pause begins, not when it ends, so the count can still be read after
    // resuming.
    if (paused) skipped_ = 0;
    emit countsChanged();
}
