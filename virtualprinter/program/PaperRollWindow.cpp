/*
 * Shows the printer's state and its paper, and lets the operator switch conditions that the
 * printer reads through shared atomics. JobSaved() and PaperGrew() may run outside the GUI thread:
 * they touch no widget but queue AddJob() and ShowPrinting(), which do. A saved job travels as its
 * path and size in the queued call, while the growing paper waits in printing_ under a lock, where
 * a newer picture replaces an older one not yet shown.
 */
#include "PaperRollWindow.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QMetaObject>
#include <QVBoxLayout>

#include "JobFiles.h"
#include "PaperRollView.h"

PaperRollWindow::PaperRollWindow(PrinterConditions* conditions, const QString& where,
                                 const QString& jobsFolder, QWidget* parent)
    : QWidget(parent), conditions_(conditions) {
    setWindowTitle("Corvanta virtual printer");
    auto* layout = new QVBoxLayout(this);
    where_ = new QLabel(where, this);
    where_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(where_);
    trouble_ = new QLabel(this);
    trouble_->setObjectName("trouble");
    trouble_->setStyleSheet("color: #b00000; font-weight: bold");
    trouble_->setWordWrap(true);
    trouble_->hide();
    layout->addWidget(trouble_);
    conditionsRow_ = new QVBoxLayout;
    layout->addLayout(conditionsRow_);
    // The boxes keep pointers into the conditions, so that object must outlive this window.
    AddCondition("Paper out", &conditions_->paperOut);
    AddCondition("Cover open", &conditions_->coverOpen);
    AddCondition("Off line", &conditions_->offline);
    AddCondition("Jobs fail", &conditions_->failJobs);
    jobsOnDisk_ = new QLabel(this);
    jobsOnDisk_->setObjectName("jobsOnDisk");
    layout->addWidget(jobsOnDisk_);
    // The folder is read only here; afterwards AddJob() raises the count by one for each saved
    // job.
    jobsOnDiskCount_ = QDir(jobsFolder).entryList({"job-*.png"}, QDir::Files).size();
    ShowJobsOnDisk();
    roll_ = new PaperRollView(this);
    layout->addWidget(roll_, 1);
    resize(660, 800);
}

void PaperRollWindow::AddCondition(const QString& caption, std::atomic<bool>* condition) {
    auto* box = new QCheckBox(caption, this);
    // Set before the signal is connected, so showing the present state does not write it back.
    box->setChecked(*condition);
    connect(box, &QCheckBox::toggled, this, [condition](bool on) { *condition = on; });
    conditionsRow_->addWidget(box);
}

void PaperRollWindow::SetWhere(const QString& where) {
    where_->setText(where);
}

void PaperRollWindow::ShowTrouble(const QString& reason) {
    trouble_->setText(reason);
    trouble_->show();
}

void PaperRollWindow::ShowJobsOnDisk() {
    jobsOnDisk_->setText(jobsOnDiskCount_ == 1 ? QString("1 job on disk")
                                               : QString("%1 jobs on disk").arg(jobsOnDiskCount_));
}

void PaperRollWindow::JobSaved(const std::string& path, const MonoCanvas& paper) {
    const int border = JobFiles::kPaperBorder;
    // The call is found by name at run time, so AddJob must stay invokable with exactly these
    // parameter types. Path and size are copied into the event, and the paper itself is not needed
    // after this returns.
    QMetaObject::invokeMethod(
        this, "AddJob", Qt::QueuedConnection, Q_ARG(QString, QString::fromStdString(path)),
        Q_ARG(QSize, QSize(paper.Width() + 2 * border, paper.Height() + 2 * border)));
}

void PaperRollWindow::AddJob(const QString& path, const QSize& size) {
    ++jobsOnDiskCount_;
    ShowJobsOnDisk();
    roll_->AddJob(path, size);
}

void PaperRollWindow::PaperGrew(const MonoCanvas& paper) {
    // The picture is made before the lock is taken, so the GUI thread waits for no more than a
    // move. Empty paper becomes a null picture, which clears the job in progress from the roll.
    QImage picture = paper.Empty() ? QImage() : PaperImage(paper);
    {
        QMutexLocker locked(&printingLock_);
        printing_ = std::move(picture);
    }
    // Only the first of a burst posts a call: three growths before the GUI thread gets round to it
    // make one ShowPrinting(), which shows the third.
    if (!printingPosted_.exchange(true)) {
        QMetaObject::invokeMethod(this, "ShowPrinting", Qt::QueuedConnection);
    }
}

void PaperRollWindow::ShowPrinting() {
    QImage picture;
    {
        QMutexLocker locked(&printingLock_);
        picture = std::move(printing_);
        printing_ = QImage();
        printingPosted_ = false;
    }
    // Done after the lock is released, so laying out the roll does not hold up PaperGrew().
    roll_->SetPrinting(picture);
}

QImage PaperRollWindow::PaperImage(const MonoCanvas& paper) {
    const int border = JobFiles::kPaperBorder;
    QImage image(paper.Width() + 2 * border, paper.Height() + 2 * border, QImage::Format_Mono);
    // Index 0 is white and 1 black, so filling with 0 leaves white paper and border. The fill is
    // needed because a new QImage is uninitialised and the loop only sets bits.
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    image.fill(0);
    for (int y = 0; y < paper.Height(); ++y) {
        uchar* row = image.scanLine(y + border);
        const uint8_t* dots = paper.Row(y);
        for (int x = 0; x < paper.Width(); ++x) {
            // Source dots take a byte each and the image packs eight to a byte, leftmost in the
            // highest bit: column 10 with the border is byte 1, mask 0x20.
            if (dots[x]) row[(x + border) >> 3] |= uchar(0x80 >> ((x + border) & 7));
        }
    }
    return image;
}
