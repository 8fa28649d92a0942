#include "PaperRollWindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

PaperRollWindow::PaperRollWindow(PrinterConditions* conditions, const QString& where,
                                 QWidget* parent)
    : QWidget(parent), conditions_(conditions) {
    setWindowTitle("Corvanta virtual printer");
    auto* layout = new QVBoxLayout(this);
    auto* header = new QLabel(where, this);
    header->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(header);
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

void PaperRollWindow::AddJob(const QImage& paper, const QString& path) {
    auto* caption = new QLabel(path, this);
    auto* picture = new QLabel(this);
    picture->setPixmap(QPixmap::fromImage(paper));
    picture->setAlignment(Qt::AlignHCenter);
    roll_->addWidget(caption);
    roll_->addWidget(picture);
    QTimer::singleShot(0, this, [this] {
        scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->maximum());
    });
}
