#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <atomic>
#include <memory>

#include "PrinterAnswers.h"

class PrinterSession;

// Watches the open printer's status for the status row, in one of three ways: not at all (the
// tool sends nothing it was not asked to), by polling (the four real-time status requests about
// every kPollIntervalMs, each a background action given to the session only while its queue is
// idle, so that no poll ever reads the port while another action owns it), or automatically
// (the printer is asked once to send an automatic status block whenever its state changes, and
// the blocks come from the reader of answers the trace uses, which matches waiting requests
// first, so that text answering a request is never taken for a block; switching away or the
// operator's close turns that off again). However fast blocks come, the row hears of the newest
// state at most once per kConditionIntervalMs: the first change at once, the last one of a burst
// when the interval ends. Window's thread only.
class StatusWatch : public QObject {
    Q_OBJECT

  public:
    enum class Mode { Off, Polling, Automatic };
    static constexpr int kPollIntervalMs = 2000;
    // A printer that keeps automatic status sends its first block as soon as it is asked; none
    // this long after the request went out (nothing else queued) means none will come.
    static constexpr int kFirstBlockMs = 3000;
    // The shortest time between two conditionSeen: a few frames.
    static constexpr int kConditionIntervalMs = 50;

    explicit StatusWatch(PrinterSession& session);

    Mode mode() const { return mode_; }
    void setMode(Mode mode);
    // An automatic status block the reader of answers read (its AutomaticStatusAnswer::kLength
    // bytes).
    void onAutomaticStatusRead(const QByteArray& block);

  signals:
    // The printer reported its state.
    void conditionSeen(const PrinterCondition& condition);
    // A poll got no status answer, or no automatic status block came after the request.
    void noAnswer();

  private:
    void onPortOpened();
    void onPortClosing();
    void onPortClosed();
    void onQueueChanged();
    void startWatching();
    void poll();
    void askForAutomaticStatus(uint8_t which);
    void onFirstBlockOverdue();
    // Hands the condition on now, or when the interval since the last one ends.
    void report(const PrinterCondition& condition);
    void onConditionInterval();
    void dropUnreported();

    PrinterSession& session_;
    Mode mode_ = Mode::Off;
    bool portOpen_ = false;
    QTimer pollTimer_;
    QTimer firstBlockTimer_;
    QTimer conditionInterval_;
    // The newest condition not handed on yet, while the interval runs.
    PrinterCondition unreported_;
    bool hasUnreported_ = false;
    // The running poll's answer: the status query's result once the poll has run. Shared with
    // the poll's action, which may outlive the watch by the moment it takes to end.
    std::shared_ptr<std::atomic<int>> pollAnswer_;
};
