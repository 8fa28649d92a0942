#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "ActionContext.h"
#include "PrintAction.h"
#include "kvsdk.h"

Q_DECLARE_OPAQUE_POINTER(KVPrinterHandle*)

// Print actions run one at a time on an action thread of their own, in the order they were
// submitted, each against the port the handle source names when it starts. Every public function
// and every signal belongs to the thread that made the queue (the window's).
//
// An action's end is reported once its notices have been handed on (actionEnded); the queue is
// busy from submit() until then. A cancel drops the waiting actions and ends the running one
// between two pieces of its writes; when it is still running a second later (a write blocked on
// a printer that stopped reading), runningActionStuck names the port it is blocked on.
//
// Locks: `mutex_` guards what the action thread and the window's thread share: the waiting and
// finished actions, the running action with its sequence number, name and start, and the stop
// flag; `wake_` waits on it. `unfinished_`, `lastSequence_` and the timers are the window's
// thread's alone.
class ActionQueue : public QObject {
    Q_OBJECT

  public:
    // Where actions find their port when they start (read on the action thread).
    using HandleSource = std::function<KVPrinterHandle*()>;

    explicit ActionQueue(HandleSource handleSource);
    // Ends the action thread; call stop() first so that it is not waiting for a printer.
    ~ActionQueue() override;

    void submit(const PrintAction& action);
    // Drops the waiting actions and cancels the running one; a second later, a running action
    // that has not ended is reported stuck.
    void cancel();
    // Drops the waiting actions and cancels the running one at once; the running action's
    // sequence number, or 0 when none runs.
    quint64 dropAndCancel();
    // Drops and cancels everything and lets the action thread end once the running action has;
    // returns the port the running action uses, which the owner closes so that it ends promptly.
    KVPrinterHandle* stop();

    // An action is running or waiting, or its outcome has not been handed on yet.
    bool isBusy() const { return unfinished_ > 0; }
    int waitingCount() const;
    QString runningName() const;

  signals:
    // The running action or the number waiting changed.
    void queueChanged();
    // While an action runs, about ten times a second: bytes the port took of the action's total
    // (0 when it has none) and how long it has run.
    void progressChanged(qint64 taken, qint64 total, qint64 runningMs);
    // An action ended, with the bytes the port took of its raw writes' total.
    void actionEnded(QString name, ActionNotices notices, ActionEnd end, qint64 taken,
                     qint64 total);
    // The queue went idle: nothing runs or waits, every outcome was handed on.
    void idle();
    // A cancelled action did not end within the grace time; `handle` is the port it works on.
    void runningActionStuck(KVPrinterHandle* handle);

  private:
    struct Waiting {
        quint64 sequence;
        PrintAction action;
    };
    struct Finished {
        QString name;
        ActionNotices notices;
        bool cancelled;
        qint64 taken;
        qint64 total;
    };

    // The action thread reaches the window's thread through these, queued; what they carry
    // waits under the mutex, so that ThreadSanitizer sees the hand-over.
    Q_INVOKABLE void onActionStarted();
    Q_INVOKABLE void onActionsFinished();
    void onProgressTick();
    void reportIfStillRunning(quint64 sequence);
    void runActions();

    HandleSource handleSource_;
    int unfinished_ = 0;
    quint64 lastSequence_ = 0;
    QTimer progressTimer_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Waiting> waiting_;
    std::deque<Finished> finished_;
    std::shared_ptr<ActionContext> running_;
    quint64 runningSequence_ = 0;
    QString runningName_;
    std::chrono::steady_clock::time_point runningSince_;
    bool stopping_ = false;
    std::thread actionThread_;
};
