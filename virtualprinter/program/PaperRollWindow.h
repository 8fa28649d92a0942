#pragma once

#include <QImage>
#include <QMutex>
#include <QWidget>
#include <atomic>
#include <string>

#include "MonoCanvas.h"
#include "PrinterConditions.h"

class QLabel;
class QVBoxLayout;
class PaperRollView;

// The virtual printer's window: the paper roll, newest job at the bottom, how many jobs are on
// disk, and switches for the conditions the printer reports (paper out, cover open, off line,
// failed jobs).
class PaperRollWindow : public QWidget {
    Q_OBJECT
  public:
    // `jobsFolder` is where the jobs go; the jobs already there are counted.
    PaperRollWindow(PrinterConditions* conditions, const QString& where, const QString& jobsFolder,
                    QWidget* parent = nullptr);

    // The paper as a 1-bit picture (black dots on white), with the border the job files have.
    static QImage PaperImage(const MonoCanvas& paper);

    // From the printer's thread: a job was saved; the roll reads its picture back when shown.
    void JobSaved(const std::string& path, const MonoCanvas& paper);
    // From the printer's thread: the paper of the job in progress. Only the newest waits for the
    // window, however fast the paper grows.
    void PaperGrew(const MonoCanvas& paper);

    PaperRollView* Roll() const { return roll_; }

  public slots:
    // The line at the top: where the printer listens and where its jobs go.
    void SetWhere(const QString& where);
    // Why jobs are not being saved, under that line, in red.
    void ShowTrouble(const QString& reason);

  private slots:
    void AddJob(const QString& path, const QSize& size);
    void ShowPrinting();

  private:
    void AddCondition(const QString& caption, std::atomic<bool>* condition);
    void ShowJobsOnDisk();

    PrinterConditions* conditions_;
    QVBoxLayout* conditionsRow_;
    PaperRollView* roll_;
    QLabel* where_;
    QLabel* trouble_;
    QLabel* jobsOnDisk_;
    int jobsOnDiskCount_ = 0;

    QMutex printingLock_;
    QImage printing_;  // the newest paper in progress not yet taken by the window
    std::atomic<bool> printingPosted_{false};
};
