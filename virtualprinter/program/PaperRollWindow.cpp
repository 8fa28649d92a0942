#include "PaperRollWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "JobFiles.h"

PaperRollWindow::PaperRollWindow(PrinterConditions* conditions, const QString& where,
                                 QWidget* parent)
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
    AddCondition("Paper out", &conditions_->paperOut);
    AddCondition("Cover open", &conditions_->coverOpen);
    AddCondition("Off line", &conditions_->offline);
    AddCondition("Jobs fail", &conditions_->failJobs);
    scroll_ = new QScrollArea(this);
    auto* paper = new QWidget(scroll_);
    roll_ = new QVBoxLayout(paper);
    roll_->addStretch();
    printing_ = new QLabel(paper);
    printing_->setAlignment(Qt::AlignHCenter);
    roll_->addWidget(printing_);
    scroll_->setWidget(paper);
    scroll_->setWidgetResizable(true);
    scroll_->setBackgroundRole(QPalette::Dark);
    layout->addWidget(scroll_, 1);
    resize(660, 800);
}

void PaperRollWindow::AddCondition(const QString& caption, std::atomic<bool>* condition) {
    auto* box = new QCheckBox(caption, this);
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

void PaperRollWindow::ShowPrinting(const QImage& paper) {
    printing_->setPixmap(QPixmap::fromImage(paper));
    QTimer::singleShot(0, this, [this] {
        scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->maximum());
    });
}

void PaperRollWindow::AddJob(const QImage& paper, const QString& path) {
    auto* caption = new QLabel(path, this);
    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap::fromImage(paper));
    picture->setAlignment(Qt::AlignHCenter);
    // Finished jobs go above the one in progress, which is cleared.
    roll_->insertWidget(roll_->count() - 1, caption);
    roll_->insertWidget(roll_->count() - 1, picture);
    printing_->clear();
    QTimer::singleShot(0, this, [this] {
        scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->maximum());
    });
}

QImage PaperRollWindow::PaperImage(const MonoCanvas& paper) {
    const int border = JobFiles::kPaperBorder;
    QImage image(paper.Width() + 2 * border, paper.Height() + 2 * border,
                 QImage::Format_Grayscale8);
    image.fill(255);
    for (int y = 0; y < paper.Height(); ++y) {
        uchar* row = image.scanLine(y + border) + border;
        for (int x = 0; x < paper.Width(); ++x) row[x] = paper.Dot(x, y) ? 0 : 255;
    }
    return image;
}
