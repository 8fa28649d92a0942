#pragma once

#include <QImage>
#include <QWidget>

#include "MonoCanvas.h"
#include "PrinterConditions.h"

class QLabel;
class QVBoxLayout;
class QScrollArea;

// The virtual printer's window: the paper roll, newest job at the bottom, and switches for the
// conditions the printer reports (paper out, cover open, off line, failed jobs).
class PaperRollWindow : public QWidget {
    Q_OBJECT
  public:
    PaperRollWindow(PrinterConditions* conditions, const QString& where, QWidget* parent = nullptr);

    // The paper as a picture: black dots on white, with the border the job files have.
    static QImage PaperImage(const MonoCanvas& paper);

  public slots:
    // Adds a finished job to the roll; may be queued from the printer's thread.
    void AddJob(const QImage& paper, const QString& path);
    // Shows the job being printed below the finished ones, until it is finished.
    void ShowPrinting(const QImage& paper);
    // The line at the top: where the printer listens and where its jobs go.
    void SetWhere(const QString& where);
    // Why jobs are not being saved, under that line, in red.
    void ShowTrouble(const QString& reason);

  private:
    void AddCondition(const QString& caption, std::atomic<bool>* condition);

    PrinterConditions* conditions_;
    QVBoxLayout* conditionsRow_;
    QVBoxLayout* roll_;
    QScrollArea* scroll_;
    QLabel* printing_;
    QLabel* where_;
    QLabel* trouble_;
};
