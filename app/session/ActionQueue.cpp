/*
 * Runs submitted print actions one after another on a thread of its own and reports on them by
 * signals from the thread the queue lives on. An action moves from waiting_ to running_ to
 * finished_, each step under mutex_, and handOverFinished then announces it. Cancelling or losing
 * the port empties waiting_ and flags the running action, whose steps must return by themselves.
 * Signals are emitted with the mutex released, because a slot may call back into the queue.
 */
#include "session/ActionQueue.h"

namespace {

constexpr int kProgressTickMs = 100;
constexpr int kStallCheckMs = 100;

// A write to a printer that hangs up can fail a moment before the port's reader sees the hang-up
// and closes the port; a failed action waits this long for that before it counts as failed.
constexpr auto kHangUpGrace = std::chrono::milliseconds(250);

// A negative count is taken as the sign that the port is closed.
bool portClosed(KVPrinterHandle* handle) {
    return Port_GetUnsentByteCount(handle) < 0;
}

// An action that failed on a port that closed under it met the port's going away, whichever
// thread saw that first.
bool failedOnClosedPort(const ActionContext& context) {
    const bool warned = hasNotice(context.notices(), ActionNotice::Warning);
    KVPrinterHandle* handle = context.handle();
    // Without a warning the action did not fail, and without a handle there is no port to ask, so
    // neither case waits.
    if (!warned || handle == nullptr) return false;
    const auto deadline = std::chrono::steady_clock::now() + kHangUpGrace;
    // Looks every 5 ms and returns early once the port is closed; the full grace passes only when
    // a failed action's port stays open.
    while (!portClosed(handle) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return portClosed(handle);
}

}  // namespace

ActionQueue::ActionQueue(HandleSource handleSource) : handleSource_(std::move(handleSource)) {
    // Qt can carry these types through queued signal connections only once they are registered.
    qRegisterMetaType<ActionNotices>("ActionNotices");
    qRegisterMetaType<ActionEnd>("ActionEnd");
    progressTimer_.setInterval(kProgressTickMs);
    connect(&progressTimer_, &QTimer::timeout, this, &ActionQueue::onProgressTick);
    stallTimer_.setInterval(kStallCheckMs);
    connect(&stallTimer_, &QTimer::timeout, this, &ActionQueue::watchCancelledAction);
    // Started last, when the members and timers are set up, since the thread may use the queue at
    // once.
    actionThread_ = std::thread([this] { runActions(); });
}

// The join waits until the running action's steps return. Destroying a thread that was not joined
// would end the program.
ActionQueue::~ActionQueue() {
    stop();
    actionThread_.join();
}

void ActionQueue::submit(const PrintAction& action) {
    // Counts the action until handOverFinished or settleDropped takes it off again, so waiting,
    // running and finished but unannounced actions all keep the queue from being idle.
    ++unfinished_;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        waiting_.push_back({++lastSequence_, action});
    }
    wake_.notify_one();
    progressTimer_.start();
    emit queueChanged();
}

void ActionQueue::cancel() {
    // A sequence of 0 stands for no running action; the timer starts only if the watch has
    // something to follow.
    stallWatch_.watch(dropAndCancel(), StallWatch::Clock::now());
    if (stallWatch_.watching()) stallTimer_.start();
}

// The caller must hold mutex_. The count returned has to reach settleDropped later, after the lock
// is released, or unfinished_ would never get back to 0.
int ActionQueue::dropWaitingLocked() {
    const int dropped = static_cast<int>(waiting_.size());
    waiting_.clear();
    if (running_) running_->cancel();
    return dropped;
}

// The running action is not among these: it is taken off when it is handed over.
void ActionQueue::settleDropped(int dropped) {
    if (dropped == 0) return;
    unfinished_ -= dropped;
    emit queueChanged();
    if (unfinished_ == 0) emit idle();
}

// The sequence tells the watch which action was cancelled, so that a later one is not mistaken for
// it.
quint64 ActionQueue::dropAndCancel() {
    int dropped = 0;
    quint64 sequence = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped = dropWaitingLocked();
        if (running_) sequence = runningSequence_;
    }
    settleDropped(dropped);
    return sequence;
}

// Only flags and counts, without signals; lostPortDropped settles the result afterwards. The
// foreground actions must be counted before dropWaitingLocked clears the list. With one foreground
// and one background action waiting and a foreground one running, lostWaiting_ and lostTold_ both
// rise by 2. The lost() check keeps a second call from counting the running action again.
void ActionQueue::dropForLostPort() {
    std::lock_guard<std::mutex> lock(mutex_);
    lostTold_ += static_cast<int>(std::count_if(
        waiting_.begin(), waiting_.end(), [](const Waiting& w) { return !w.action.background; }));
    lostWaiting_ += dropWaitingLocked();
    if (running_ && !running_->lost()) {
        running_->markLost();
        if (!runningBackground_) ++lostTold_;
    }
}

// Swapping with 0 takes the counts and clears them in one step, so each loss is settled once.
// Background actions are settled too but left out of the number returned.
int ActionQueue::lostPortDropped() {
    int waited = 0;
    int told = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        std::swap(waited, lostWaiting_);
        std::swap(told, lostTold_);
    }
    // The running action is handed on as dropped when it ends.
    settleDropped(waited);
    return told;
}

// Returns the port handle of the action still running, or null when there is none, without waiting
// for that action to end.
KVPrinterHandle* ActionQueue::stop() {
    dropAndCancel();
    KVPrinterHandle* handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so that the action thread cannot miss the wake-up between testing
        // its condition and going to sleep.
        stopping_ = true;
        if (running_) handle = running_->handle();
    }
    wake_.notify_all();
    return handle;
}

// Runs on each tick of the stall timer after a cancel. While the printer is still reading, the
// timer goes on; otherwise it stops, and a stalled action is reported once with its handle.
void ActionQueue::watchCancelledAction() {
    KVPrinterHandle* handle = nullptr;
    StallWatch::Sight sight = StallWatch::Sight::Ended;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (running_) {
            handle = running_->handle();
            sight =
                stallWatch_.look(runningSequence_, Port_GetUnsentByteCount(handle),
                                 std::chrono::milliseconds(running_->millisecondsSinceProgress()),
                                 StallWatch::Clock::now());
        } else {
            sight = stallWatch_.look(0, -1, {}, StallWatch::Clock::now());
        }
    }
    if (sight == StallWatch::Sight::Reading) return;
    stallTimer_.stop();
    if (sight == StallWatch::Sight::Stalled && handle != nullptr) emit runningActionStuck(handle);
}

int ActionQueue::waitingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(waiting_.size());
}

// Empty when nothing runs, and also for a background action, which is kept from the operator here
// as in the progress and end signals.
QString ActionQueue::runningName() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_ && !runningBackground_ ? runningName_ : QString();
}

void ActionQueue::onProgressTick() {
    qint64 sent = 0;
    qint64 total = 0;
    qint64 runningMs = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!running_ || runningBackground_) return;
        sent = running_->sent();
        total = running_->total();
        runningMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - runningSince_)
                        .count();
    }
    emit progressChanged(sent, total, runningMs);
}

void ActionQueue::onActionStarted() {
    emit queueChanged();
}

void ActionQueue::onActionsFinished() {
    // A message box an action leaves runs an event loop of its own, in which the next hand-over
    // would open the next box inside it, a thousand deep for a thousand actions. The outer loop
    // hands on what finishes meanwhile, one box at a time.
    if (handingOver_) return;
    // The flag works without a lock because nested calls come on the same thread, from an inner
    // event loop.
    handingOver_ = true;
    handOverFinished();
    handingOver_ = false;
}

// Takes one action at a time and looks at the list again after its slots have run, so actions that
// finish meanwhile are handed over by the same loop.
void ActionQueue::handOverFinished() {
    for (;;) {
        Finished finished;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (finished_.empty()) return;
            finished = std::move(finished_.front());
            finished_.pop_front();
        }
        if (!finished.background) {
            emit actionEnded(finished.name, finished.notices, finished.end, finished.sent,
                             finished.total);
        }
        // Lowered after actionEnded, so that slots of that signal still see this action as
        // unfinished.
        --unfinished_;
        if (unfinished_ == 0) progressTimer_.stop();
        emit queueChanged();
        // Tested anew because a slot of queueChanged may have submitted another action.
        if (unfinished_ == 0) emit idle();
    }
}

// Decides how the action ended. The port test comes first because it may wait, and the port can be
// marked lost during that time; lost() is read after it.
ActionQueue::Finished ActionQueue::finishedOf(const PrintAction& action,
                                              const ActionContext& context) {
    const QString& name = action.name;
    // Asked while the action still counts as running, so that a port going away meanwhile
    // counts it among what it took with it.
    if (failedOnClosedPort(context) || context.lost()) {
        // The notices are left empty: the lost port is told as one event, not once per action.
        return {name, action.background, {}, ActionEnd::Dropped, context.sent(), context.total()};
    }
    return {name,
            action.background,
            context.notices(),
            context.cancelled() ? ActionEnd::Cancelled : ActionEnd::Finished,
            context.sent(),
            context.total()};
}

// The thread's loop. Steps run with the mutex released, so that submitting, cancelling and
// progress reading work meanwhile.
void ActionQueue::runActions() {
    for (;;) {
        Waiting next;
        std::shared_ptr<ActionContext> context;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (stopping_) return;
            next = std::move(waiting_.front());
            waiting_.pop_front();
            // Taken from the list and made the running action under one lock, so a cancel finds it
            // in one place or the other. handleSource_ is called under that lock too and must not
            // call back into the queue.
            context = std::make_shared<ActionContext>(handleSource_());
            running_ = context;
            runningSequence_ = next.sequence;
            runningName_ = next.action.name;
            runningBackground_ = next.action.background;
            runningSince_ = std::chrono::steady_clock::now();
        }
        QMetaObject::invokeMethod(this, "onActionStarted", Qt::QueuedConnection);
        if (next.action.steps) next.action.steps(*context);
        const Finished finished = finishedOf(next.action, *context);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Drops only the queue's share of the context; the local pointer keeps it alive to the
            // end of this pass.
            running_.reset();
            finished_.push_back(finished);
        }
        // Queued, so that the hand-over and its signals run on the queue's own thread and not on
        // this one.
        QMetaObject::invokeMethod(this, "onActionsFinished", Qt::QueuedConnection);
    }
}
