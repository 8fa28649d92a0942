#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "kvsdk.h"
#include "session/ActionContext.h"
#include "session/PrintAction.h"
#include "session/StallWatch.h"

Q_DECLARE_OPAQUE_POINTER(KVPrinterHandle*)

// Print actions run one at a time on an action thread of their own, in the order they were
// submitted, each against the port the handle source names when it starts. Every public function
// and every signal belongs to the thread that made the queue (the window's).
//
// An action's end is reported once its notices have been handed on (actionEnded); the queue is
// busy from submit() until then. A cancel drops the waiting actions and ends the running one
// between two pieces of its writes. While a cancelled action runs on, its printer is watched
// (StallWatch): once it has taken no byte of the action for kPrinterStallSeconds since the cancel
// (a write blocked on a printer that stopped reading), runningActionStuck names the port it is
// blocked on. A printer that reads is left alone.
//
// Locks: `mutex_` guards what the action thread, the window's thread and the SDK's thread that
// sees a port go away share: the waiting and finished actions, the running action with its
// sequence number, name, start and whether it runs in the background, the counts of actions
// dropped with a lost port not yet settled and not yet told, and the stop flag; `wake_` waits on
// it. `unfinished_`, `lastSequence_`, `stallWatch_`, `handingOver_` and the timers are the
// window's thread's alone.
class ActionQueue : public QObject {
    Q_OBJECT

  public:
    // Where actions find their port when they start (read on the action thread).
    using HandleSource = std::function<KVPrinterHandle*()>;
    // How long a cancelled action's printer may take no byte before its port is closed.
    static constexpr int kPrinterStallSeconds = StallWatch::kStallSeconds;

    explicit ActionQueue(HandleSource handleSource);
    // Ends the action thread; call stop() first so that it is not waiting for a printer.
    ~ActionQueue() override;

    void submit(const PrintAction& action);
    // Drops the waiting actions and cancels the running one, which is then watched until it ends
    // or its printer has taken no byte for kPrinterStallSeconds (runningActionStuck).
    void cancel();
    // Drops the waiting actions and cancels the running one at once; the running action's
    // sequence number, or 0 when none runs.
    quint64 dropAndCancel();
    // The port went away (any thread, at once, so that no further action starts on it): drops
    // the waiting actions, marks the running one lost and counts them for lostPortDropped().
    void dropForLostPort();
    // How many actions the lost port took with it since the last call; window's thread.
    int lostPortDropped();
    // Drops and cancels everything and lets the action thread end once the running action has;
    // returns the port the running action uses, which the owner closes so that it ends promptly.
    KVPrinterHandle* stop();

    // An action is running or waiting, or its outcome has not been handed on yet; a background
    // action counts too. The running action's name is empty while a background action runs.
    bool isBusy() const { return unfinished_ > 0; }
    int waitingCount() const;
    QString runningName() const;

  signals:
    // The running action or the number waiting changed.
    void queueChanged();
    // While an action runs, about ten times a second: bytes of the action's total (0 when it has
    // none) that left the machine, and how long it has run.
    void progressChanged(qint64 sent, qint64 total, qint64 runningMs);
    // An action ended, with the bytes of its raw writes' total that left the machine (never for
    // a background action).
    void actionEnded(QString name, ActionNotices notices, ActionEnd end, qint64 sent, qint64 total);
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
        bool background;
        ActionNotices notices;
        ActionEnd end;
        qint64 sent;
        qint64 total;
    };

    // The action thread reaches the window's thread through these, queued; what they carry
    // waits under the mutex, so that ThreadSanitizer sees the hand-over.
    Q_INVOKABLE void onActionStarted();
    Q_INVOKABLE void onActionsFinished();
    void handOverFinished();
    void onProgressTick();
    void watchCancelledAction();
    // Drops the waiting actions and cancels the running one, under the lock: how many waited.
    int dropWaitingLocked();
    // Hands `dropped` actions that will not run on as ended.
    void settleDropped(int dropped);
    void runActions();
    static Finished finishedOf(const PrintAction& action, const ActionContext& context);

    HandleSource handleSource_;
    int unfinished_ = 0;
    quint64 lastSequence_ = 0;
    QTimer progressTimer_;
    QTimer stallTimer_;
    // The cancelled action the stall timer looks at.
    StallWatch stallWatch_;
    // Finished actions are being handed on (their boxes may be open).
    bool handingOver_ = false;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Waiting> waiting_;
    std::deque<Finished> finished_;
    std::shared_ptr<ActionContext> running_;
    quint64 runningSequence_ = 0;
    QString runningName_;
    bool runningBackground_ = false;
    std::chrono::steady_clock::time_point runningSince_;
    // Actions the lost port took with it: the waiting ones not yet settled, and those the
    // operator asked for (waiting or running) not yet told.
    int lostWaiting_ = 0;
    int lostTold_ = 0;
    bool stopping_ = false;
    std::thread actionThread_;
};
