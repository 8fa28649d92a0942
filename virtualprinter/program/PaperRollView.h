#pragma once

#include <QAbstractScrollArea>
#include <QCache>
#include <QImage>
#include <QString>
#include <cstdint>
#include <deque>

// The paper roll: every saved job under its file name, oldest at the top, and the job in
// progress below them. It holds only what is on the screen: a job's picture is read back from
// its PNG when scrolled to, and the pictures read last are kept up to kCacheBytes, so memory stays
// bounded whatever the number of jobs (the roll lists the newest kMaxJobs). It follows the newest
// output unless the operator has scrolled up. GUI thread only.
class PaperRollView : public QAbstractScrollArea {
    Q_OBJECT
  public:
    static constexpr int kCacheBytes = 24 << 20;
    static constexpr int kMaxJobs = 50000;

    explicit PaperRollView(QWidget* parent = nullptr);

    // A job saved as the PNG at `path`, `size` dots with its border.
    void AddJob(const QString& path, const QSize& size);
    // The paper of the job in progress (with its border); a null picture when there is none.
    void SetPrinting(const QImage& paper);
    // The file name of the lowest saved job in sight, "" when none is.
    QString LowestShown() const;
    // Whether the view is at the end of the roll, where the newest output shows.
    bool AtNewest() const;
    // Bytes of pictures held in memory.
    qint64 PictureBytes() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    struct Job {
        QString path;
        QSize size;
        qint64 top;  // of its caption, from the first job ever added
    };
    static constexpr int kCaptionHeight = 20;
    static constexpr int kGap = 8;

    qint64 Extent(const Job& job) const { return kCaptionHeight + job.size.height() + kGap; }
    qint64 RollTop() const { return jobs_.empty() ? end_ : jobs_.front().top; }
    qint64 RollHeight() const { return end_ - RollTop() + printing_.height(); }
    // Where the viewport's top is on the roll.
    qint64 ViewTop() const;
    // Sets the scroll range to the roll; keeps to the end when it was there.
    void Relayout(bool followNewest);
    QImage Picture(const Job& job);
    // Draws rows of `picture` whose top is at roll position `top` into the viewport.
    void DrawPicture(QPainter& painter, const QImage& picture, qint64 top, int height);

    std::deque<Job> jobs_;
    qint64 end_ = 0;  // roll position below the last job
    QImage printing_;
    QCache<QString, QImage> pictures_{kCacheBytes};
};
