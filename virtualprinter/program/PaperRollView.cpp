/*
 * Places jobs on one long vertical axis and paints the stretch the scroll bar points at. A job's
 * position is fixed when it is added and stays the same when older jobs are let go; the scroll bar
 * counts from the oldest job kept, and ViewTop() converts between the two. Whatever changes the
 * roll or the viewport first asks AtNewest(), then makes the change, then calls Relayout() with
 * the answer. Painting finds the jobs in sight by binary search and gets their pictures through a
 * cache that falls back to the disk.
 */
#include "PaperRollView.h"

#include <QFileInfo>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

PaperRollView::PaperRollView(QWidget* parent) : QAbstractScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setBackgroundRole(QPalette::Dark);
    viewport()->setAutoFillBackground(true);
}

void PaperRollView::AddJob(const QString& path, const QSize& size) {
    // Asked before anything changes, since a longer roll raises the maximum and the old value
    // would no longer count as the end.
    const bool followNewest = AtNewest();
    jobs_.push_back({path, size, end_});
    end_ += Extent(jobs_.back());
    qint64 dropped = 0;
    if (int(jobs_.size()) > kMaxJobs) {
        dropped = Extent(jobs_.front());
        // The cache entry goes first because its key is the path held in the job about to be
        // popped.
        pictures_.remove(jobs_.front().path);
        jobs_.pop_front();
    }
    // The roll's top moved down by the job let go: what is in sight stays in sight.
    const int value = verticalScrollBar()->value();
    Relayout(followNewest);
    // With value 1000 and a dropped job 328 high, the view moves to 672; a view that was inside
    // the dropped job stops at 0.
    if (!followNewest) verticalScrollBar()->setValue(int(std::max<qint64>(0, value - dropped)));
}

void PaperRollView::SetPrinting(const QImage& paper) {
    const bool followNewest = AtNewest();
    printing_ = paper;
    Relayout(followNewest);
}

bool PaperRollView::AtNewest() const {
    // A roll shorter than the viewport has a maximum of 0 and so counts as being at its end.
    return verticalScrollBar()->value() >= verticalScrollBar()->maximum();
}

qint64 PaperRollView::PictureBytes() const {
    // The cache's total cost is in bytes because Picture() inserts each image with its byte size
    // as cost.
    return qint64(pictures_.totalCost()) + printing_.sizeInBytes();
}

qint64 PaperRollView::ViewTop() const {
    return RollTop() + verticalScrollBar()->value();
}

void PaperRollView::Relayout(bool followNewest) {
    const int visible = viewport()->height();
    QScrollBar* bar = verticalScrollBar();
    // A roll of 1000 in a viewport of 600 scrolls from 0 to 400. Setting the range also clamps the
    // current value into it.
    bar->setRange(0, int(std::max<qint64>(0, RollHeight() - visible)));
    bar->setPageStep(visible);
    bar->setSingleStep(kCaptionHeight * 2);
    if (followNewest) bar->setValue(bar->maximum());
    viewport()->update();
}

void PaperRollView::resizeEvent(QResizeEvent* event) {
    const bool followNewest = AtNewest();
    QAbstractScrollArea::resizeEvent(event);
    Relayout(followNewest);
}

QImage PaperRollView::Picture(const Job& job) {
    // The copy shares its pixels with the cached image and keeps them alive if the cache later
    // evicts that entry.
    if (const QImage* kept = pictures_.object(job.path)) return *kept;
    QImage picture(job.path);
    // A failed read is not cached, so the next paint tries the file again.
    if (picture.isNull()) return picture;
    if (picture.depth() != 1) {
        picture = picture.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
    }
    // The cache owns the new image and deletes it at once if it alone costs more than the limit,
    // so the local picture is returned, not the cached one.
    pictures_.insert(job.path, new QImage(picture), int(picture.sizeInBytes()));
    return picture;
}

void PaperRollView::DrawPicture(QPainter& painter, const QImage& picture, qint64 top, int height) {
    const qint64 viewTop = ViewTop();
    // For a picture at 1000, 2000 rows high, seen from 1200 through a viewport of 600, first is
    // 200 and last 800; those rows are drawn from viewport row 0.
    const int first = int(std::max<qint64>(0, viewTop - top));
    const int last = int(std::min<qint64>(height, viewTop + viewport()->height() - top));
    if (last <= first) return;
    const int x = std::max(0, (viewport()->width() - picture.width()) / 2);
    // Only the rows in sight are converted for drawing.
    painter.drawImage(QPoint(x, int(top + first - viewTop)),
                      picture.copy(0, first, picture.width(), last - first));
}

void PaperRollView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const qint64 viewTop = ViewTop();
    const qint64 viewBottom = viewTop + viewport()->height();
    // Finds the first job whose end is below the viewport's top; this relies on the jobs being in
    // order of position. A job ending exactly at the top is skipped.
    auto job = std::upper_bound(jobs_.begin(), jobs_.end(), viewTop,
                                [this](qint64 y, const Job& j) { return y < j.top + Extent(j); });
    painter.setPen(palette().color(QPalette::BrightText));
    for (; job != jobs_.end() && job->top < viewBottom; ++job) {
        const int x = std::max(0, (viewport()->width() - job->size.width()) / 2);
        painter.drawText(QRect(x, int(job->top - viewTop), job->size.width(), kCaptionHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, job->path);
        const qint64 pictureTop = job->top + kCaptionHeight;
        const QImage picture = Picture(*job);
        if (!picture.isNull()) {
            DrawPicture(painter, picture, pictureTop, picture.height());
            continue;
        }
        const QRect gone(x, int(pictureTop - viewTop), job->size.width(), job->size.height());
        // Clipping to the viewport keeps the message centred in the part of the gap that can be
        // seen.
        painter.fillRect(gone.intersected(viewport()->rect()), palette().color(QPalette::Mid));
        painter.drawText(gone.intersected(viewport()->rect()), Qt::AlignCenter,
                         QFileInfo(job->path).fileName() + " is no longer on disk");
    }
    if (!printing_.isNull()) DrawPicture(painter, printing_, end_, printing_.height());
}

QString PaperRollView::LowestShown() const {
    const qint64 viewBottom = ViewTop() + viewport()->height();
    // Finds the first job starting at or below the viewport's bottom; the one before it is the
    // answer, and there is none when that is already the first job.
    auto below = std::lower_bound(jobs_.begin(), jobs_.end(), viewBottom,
                                  [](const Job& j, qint64 y) { return j.top < y; });
    return below == jobs_.begin() ? QString() : std::prev(below)->path;
}
