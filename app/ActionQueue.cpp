/*
 * Runs submitted print actions one at a time, in order, on a thread of its own, and reports on
 * them by signals. submit() fills waiting_; runActions() takes an action, runs its steps and puts
 * the outcome in finished_; a queued call to onActionsFinished() hands it out on the object's
 * thread. mutex_ guards what both threads touch, but unfinished_ is changed outside it, so
 * submit(), cancel() and stop() belong on the object's thread.
 */
#include "ActionQueue.h"

namespace {

constexpr int kProgressTickMs = 100;
// How long a cancelled action may take to end between two pieces before it is reported stuck.
constexpr int kCancelGraceMs = 1000;

}  // namespace

ActionQueue::ActionQueue(HandleSource handleSource) : handleSource_(std::move(handleSource)) {
    qRegisterMetaType<ActionNotices>("ActionNotices");
    qRegisterMetaType<ActionEnd>("ActionEnd");
    progressTimer_.setInterval(kProgressTickMs);
    connect(&progressTimer_, &QTimer::timeout, this, &ActionQueue::onProgressTick);
    actionThread_ = std::thread([this] { runActions(); });
}

ActionQueue::~ActionQueue() {
    stop();
    // Lasts until the running action's steps return, as cancelling only sets a flag they have to
    // look at.
    actionThread_.join();
}

void ActionQueue::submit(const PrintAction& action) {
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
    const quint64 sequence = dropAndCancel();
    if (sequence == 0) return;
    // The sequence number ties the report to this action: if another one runs by then, nothing is
    // emitted.
    QTimer::singleShot(kCancelGraceMs, this, [this, sequence] { reportIfStillRunning(sequence); });
}

quint64 ActionQueue::dropAndCancel() {
    int dropped = 0;
    quint64 sequence = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dropped = static_cast<int>(waiting_.size());
        waiting_.clear();
        if (running_) {
            running_->cancel();
            sequence = runningSequence_;
        }
    }
    // Dropped actions get no actionEnded, so they are counted off here, while a running one stays
    // counted: with one running and two waiting, unfinished_ goes from 3 to 1 and idle must wait.
    // The signals follow the unlock because a slot may call waitingCount(), which takes the same
    // mutex.
    if (dropped > 0) {
        unfinished_ -= dropped;
        emit queueChanged();
        if (unfinished_ == 0) emit idle();
    }
    return sequence;
}

KVPrinterHandle* ActionQueue::stop() {
    dropAndCancel();
    KVPrinterHandle* handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock, or the thread could test it too early, miss the wake-up and sleep
        // on.
        stopping_ = true;
        if (running_) handle = running_->handle();
    }
    wake_.notify_all();
    return handle;
}

void ActionQueue::reportIfStillRunning(quint64 sequence) {
    KVPrinterHandle* handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!running_ || runningSequence_ != sequence) return;
        handle = running_->handle();
    }
    if (handle != nullptr) emit runningActionStuck(handle);
}

int ActionQueue::waitingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(waiting_.size());
}

QString ActionQueue::runningName() const {
    std::lock_guard<std::mutex> lock(mutex_);
    // runningName_ keeps the last name after an action ends, so running_ decides.
    return running_ ? runningName_ : QString();
}

void ActionQueue::onProgressTick() {
    qint64 taken = 0;
    qint64 total = 0;
    qint64 runningMs = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!running_) return;
        taken = running_->taken();
        total = running_->total();
        runningMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - runningSince_)
                        .count();
    }
    emit progressChanged(taken, total, runningMs);
}

void ActionQueue::onActionStarted() {
    emit queueChanged();
}

void ActionQueue::onActionsFinished() {
    for (;;) {
        Finished finished;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // One call may hand out several outcomes; the calls queued for them then end here.
            if (finished_.empty()) return;
            finished = std::move(finished_.front());
            finished_.pop_front();
        }
        emit actionEnded(finished.name, finished.notices,
                         finished.cancelled ? ActionEnd::Cancelled : ActionEnd::Finished,
                         finished.taken, finished.total);
        --unfinished_;
        if (unfinished_ == 0) progressTimer_.stop();
        emit queueChanged();
        // Tested again, since a slot of queueChanged may have submitted another action.
        if (unfinished_ == 0) emit idle();
    }
}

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
            // Asked anew for each action, and under mutex_, so the source must not call the
            // queue's locking methods.
            context = std::make_shared<ActionContext>(handleSource_());
            running_ = context;
            runningSequence_ = next.sequence;
            runningName_ = next.action.name;
            runningSince_ = std::chrono::steady_clock::now();
        }
        QMetaObject::invokeMethod(this, "onActionStarted", Qt::QueuedConnection);
        // Run without the lock, so that cancel() and the progress tick can reach the context
        // meanwhile.
        if (next.action.steps) next.action.steps(*context);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // Leaving running_ and entering finished_ under one lock means no other thread finds
            // the action in neither.
            running_.reset();
            finished_.push_back({next.action.name, context->notices(), context->cancelled(),
                                 context->taken(), context->total()});
        }
        QMetaObject::invokeMethod(this, "onActionsFinished", Qt::QueuedConnection);
    }
}
