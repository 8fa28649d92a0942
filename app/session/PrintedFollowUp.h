#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <memory>

#include "PrinterAnswers.h"
#include "session/PrintAction.h"

class PrinterSession;
class StatusWatch;

// Follows up a print that "Check printed" found held by the printer (paper out, cover open, off
// line): the printer prints such a job once it can, and the verdict should then say so. While a
// job is held the follow-up asks the printer its status and, when nothing keeps it from printing
// any more, the print result: each time the status watch sees the printer able to print, and
// about every kIntervalMs while the watch is off. A "printed" is told by heldJobPrinted, once.
// The next check's verdict or the port's closing forgets the held job. Its questions are
// background actions given to the session only while its queue is idle. Window's thread only.
class PrintedFollowUp : public QObject {
    Q_OBJECT

  public:
    static constexpr int kIntervalMs = 2000;

    PrintedFollowUp(PrinterSession& session, StatusWatch& watch);

    // The name of the print action whose job the printer holds; empty while none is held.
    QString heldName() const { return heldName_; }

  signals:
    // The held job printed: "PrintText: printed after the paper came back".
    void heldJobPrinted(QString text);

  private:
    void onActionEnded(const QString& name, const ActionNotices& notices, ActionEnd end);
    void onConditionSeen(const PrinterCondition& condition);
    void onInterval();
    void onQueueChanged();
    // Asks the printer now when the queue is idle, or once it is.
    void ask();
    void forget();

    PrinterSession& session_;
    StatusWatch& watch_;
    QString heldName_;
    QString printedAfterAll_;
    // The printer was seen able to print since the last question.
    bool due_ = false;
    QTimer interval_;
    // The running question's answer: the print result, or that the printer still cannot print.
    // Shared with its action, which may outlive the follow-up by the moment it takes to end.
    std::shared_ptr<std::atomic<int>> answer_;
};
