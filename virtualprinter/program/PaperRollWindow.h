#pragma once

#include <QImage>
#include <QWidget>

#include "PrinterConditions.h"

class QVBoxLayout;
class QScrollArea;

// The virtual printer's window: the paper roll, newest job at the bottom, and switches for the
// conditions the printer reports (paper out, cover open, off line, failed jobs).
class PaperRollWindow : public QWidget {
    Q_OBJECT
  public:
    PaperRollWindow(PrinterConditions* conditions, const QString& where, QWidget* parent = nullptr);

  public slots:
    // Adds a finished job to the roll; may be queued from the printer's thread.
    void AddJob(const QImage& paper, const QString& path);

  private:
    void AddCondition(const QString& caption, std::atomic<bool>* condition);

    PrinterConditions* conditions_;
    QVBoxLayout* conditionsRow_;
    QVBoxLayout* roll_;
    QScrollArea* scroll_;
};
