/*
 * Keeps one printer port open and runs print actions against it on a separate thread. open()
 * leaves the port in `opened_`, from which onPortOpenFinished() moves it to `handle_`; submit()
 * fills `waiting_`, runActions() takes from it and leaves results in `finished_`, and
 * onActionsFinished() reports them. The worker threads queue calls to the window's thread, which
 * alone changes `unfinished_`. Whoever closes the session's port first takes it out of `handle_`
 * by exchange, so that it is closed once.
 */
#include "PrinterSession.h"

#include <QDebug>

namespace {

constexpr int kProgressTickMs = 100;
// How long a cancelled action may take to end between two pieces before its port is closed.
constexpr int kCancelGraceMs = 1000;
constexpr int kPortTestRounds = 520;

}  // namespace

const QString PrinterSession::kCancelClosedPortReason =
    "Cancelled: the printer did not take the bytes, so the port was closed.";
const QString PrinterSession::kPrinterWentAwayReason =
    "The port closed: the printer went away or ended the connection.";

PrinterSession::PrinterSession() : openingHandOver_(std::make_shared<OpeningHandOver>(this)) {
    qRegisterMetaType<ActionNotices>("ActionNotices");
    qRegisterMetaType<ActionEnd>("ActionEnd");
    progressTimer_.setInterval(kProgressTickMs);
    connect(&progressTimer_, &QTimer::timeout, this, &PrinterSession::onProgressTick);
    // Started in the constructor's body, when the mutex, the condition and the queues it uses are
    // already built.
    actionThread_ = std::thread([this] { runActions(); });
}

PrinterSession::~PrinterSession() {
    dropAndCancel();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, so the action thread cannot miss the wake-up between testing the
        // flag and going to sleep.
        stopping_ = true;
    }
    wake_.notify_all();
    // Closes the port under the running action, so that a blocked write returns and the join below
    // can end. 0 stands for whichever action runs.
    closePortOfRunningAction(0);
    // Finds null when the call above has already closed the session's port.
    if (KVPrinterHandle* handle = handle_.exchange(nullptr)) {
        Port_SetClosedCallback(handle, nullptr, nullptr);
        Port_Close(handle);
    }
    actionThread_.join();
    // An open still under way is not waited for: its thread closes the port should it open.
    {
        std::lock_guard<std::mutex> lock(openingHandOver_->mutex);
        // The opening thread holds this mutex from its check of `session` to the end of its
        // hand-over. It has therefore either finished with the session by now or will find null
        // and close its port.
        openingHandOver_->session = nullptr;
    }
    if (openingThread_.joinable()) openingThread_.detach();
    // A port handed over whose notice came too late.
    std::lock_guard<std::mutex> lock(mutex_);
    Port_Close(opened_.handle);
}

void PrinterSession::open(const KVIOPortConfiguration& port) {
    if (opening_) return;
    opening_ = true;
    if (openingThread_.joinable()) openingThread_.join();  // the last open, long finished
    // Captures the shared hand-over and a copy of the port but not `this`, since the thread may
    // outlive the session.
    openingThread_ = std::thread([handOver = openingHandOver_, port] {
        OpenedPort opened = openConfiguredPort(port);
        std::lock_guard<std::mutex> handOverLock(handOver->mutex);
        PrinterSession* session = handOver->session;
        if (session == nullptr) {
            Port_Close(opened.handle);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(session->mutex_);
            session->opened_ = std::move(opened);
        }
        QMetaObject::invokeMethod(session, "onPortOpenFinished", Qt::QueuedConnection);
    });
}

void PrinterSession::onPortOpenFinished() {
    OpenedPort opened;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The swap empties `opened_`, so the destructor does not close a port that `handle_` now
        // holds.
        std::swap(opened, opened_);
    }
    opening_ = false;
    KVPrinterHandle* handle = opened.handle;
    if (handle == nullptr) {
        emit portOpenFailed(opened.failureReason);
        return;
    }
    // Links are kept until the session ends, so a late callback from an earlier port still finds a
    // valid one. Each is allocated on its own because the SDK holds its address while the vector
    // grows.
    links_.push_back(std::make_unique<PortLink>(PortLink{this, ++generation_}));
    handle_.store(handle);
    Port_SetReadCallback(handle, onBytesRead, links_.back().get());
    Port_SetClosedCallback(handle, onPortClosedBySdk, links_.back().get());
    emit portOpened(opened.listenedAddress);
}

void PrinterSession::onBytesRead(const unsigned char* bytes, int count, void* user) {
    auto* link = static_cast<PortLink*>(user);
    // Runs on the SDK's thread. The QByteArray copies the bytes, so a queued receiver does not
    // depend on the SDK's buffer.
    emit link->session->bytesReceived(QByteArray(reinterpret_cast<const char*>(bytes), count));
}

void PrinterSession::onPortClosedBySdk(void* user) {
    auto* link = static_cast<PortLink*>(user);
    QMetaObject::invokeMethod(link->session, "onPortWentAway", Qt::QueuedConnection,
                              Q_ARG(quint64, link->generation));
}

void PrinterSession::onPortWentAway(quint64 generation) {
    // A port the operator closed has no closed callback left; this is the printer's doing, unless
    // the notice is about a port that is gone already.
    if (generation != generation_ || handle_.load() == nullptr) return;
    qDebug() << "onPortClosed";
    closeBecause(kPrinterWentAwayReason);
}

void PrinterSession::close() {
    closeBecause(QString());
}

void PrinterSession::closeBecause(const QString& reason) {
    // Cancelled before the port closes, so that a write failing because of the close counts as
    // cancelled and gives no "Write failed" warning.
    dropAndCancel();
    if (KVPrinterHandle* handle = handle_.exchange(nullptr)) {
        // Removed first, so that this close is not taken for the printer going away.
        Port_SetClosedCallback(handle, nullptr, nullptr);
        Port_Close(handle);
    }
    emit portClosed(reason);
}

void PrinterSession::submit(const PrintAction& action) {
    ++unfinished_;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Numbers start at 1, which leaves 0 free to mean that no action runs.
        waiting_.push_back({++lastSequence_, action});
    }
    wake_.notify_one();
    progressTimer_.start();
    emit queueChanged();
}

void PrinterSession::cancel() {
    const quint64 sequence = dropAndCancel();
    if (sequence == 0) return;
    // The number is carried along so that the timer hits only the action that was cancelled: if 7
    // was cancelled and 8 is running a second later, nothing is closed.
    QTimer::singleShot(kCancelGraceMs, this,
                       [this, sequence] { closePortOfRunningAction(sequence); });
}

quint64 PrinterSession::dropAndCancel() {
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
    // Dropped actions get no actionEnded, so they are taken off here, while the running one counts
    // until its end is reported. With one running and three waiting, 4 becomes 1.
    unfinished_ -= dropped;
    // Emitted after the lock is released, since a slot may call waitingCount(), which takes the
    // same mutex.
    if (dropped > 0) emit queueChanged();
    return sequence;
}

void PrinterSession::closePortOfRunningAction(quint64 sequence) {
    KVPrinterHandle* handle = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!running_ || (sequence != 0 && runningSequence_ != sequence)) return;
        handle = running_->handle();
    }
    // The lock is released by now because closeBecause() takes it again through dropAndCancel().
    if (handle == nullptr) return;
    if (handle == handle_.load()) {
        closeBecause(kCancelClosedPortReason);
    } else {
        Port_Close(handle);  // a port the action opened itself
    }
}

int PrinterSession::waitingCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(waiting_.size());
}

QString PrinterSession::runningName() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return running_ ? runningName_ : QString();
}

void PrinterSession::onProgressTick() {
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

void PrinterSession::onActionStarted() {
    emit queueChanged();
}

void PrinterSession::onActionsFinished() {
    for (;;) {
        Finished finished;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // One call reports every end it finds, so a later queued call may find the list empty.
            if (finished_.empty()) return;
            finished = std::move(finished_.front());
            finished_.pop_front();
        }
        emit actionEnded(finished.name, finished.notices,
                         finished.cancelled ? ActionEnd::Cancelled : ActionEnd::Finished,
                         finished.taken, finished.total);
        // Lowered after the signal, so isBusy() still holds in the slots of actionEnded. A slot
        // that submits another action keeps the count above 0 and the timer running.
        --unfinished_;
        if (unfinished_ == 0) progressTimer_.stop();
        emit queueChanged();
    }
}

void PrinterSession::runActions() {
    for (;;) {
        Waiting next;
        std::shared_ptr<ActionContext> context;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !waiting_.empty(); });
            if (stopping_) return;
            next = std::move(waiting_.front());
            waiting_.pop_front();
            // The port is read when the action starts, not when it was submitted, and is null if
            // none is open.
            context = std::make_shared<ActionContext>(handle_.load());
            // Set under the same lock as the removal from `waiting_`, so a cancel finds the action
            // in one place or the other.
            running_ = context;
            runningSequence_ = next.sequence;
            runningName_ = next.action.name;
            runningSince_ = std::chrono::steady_clock::now();
        }
        QMetaObject::invokeMethod(this, "onActionStarted", Qt::QueuedConnection);
        // Runs without the lock, so the window's thread can cancel and read progress meanwhile. An
        // empty std::function would throw when called.
        if (next.action.steps) next.action.steps(*context);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            running_.reset();
            finished_.push_back({next.action.name, context->notices(), context->cancelled(),
                                 context->taken(), context->total()});
        }
        QMetaObject::invokeMethod(this, "onActionsFinished", Qt::QueuedConnection);
    }
}

void PrinterSession::runPortTestLoop(const KVIOPortConfiguration& port) {
    submit({"TestPort", [port](ActionContext& context) {
                for (int index = 0; index < kPortTestRounds && !context.cancelled(); ++index) {
                    qDebug().noquote() << QString::asprintf("TestPort %d\r\n", index);
                    KVPrinterHandle* handle = openConfiguredPort(port).handle;
                    // Makes this round's port known to the context, where
                    // closePortOfRunningAction() looks for it after a cancel.
                    context.useHandle(handle);
                    const int status = Pos_QueryPrinterStatus(handle, 3000);
                    // Round 3 with status 0x12 gives "CheckIndex: 3 Status: 00000012".
                    const QByteArray line =
                        QString::asprintf("CheckIndex: %d Status: %08X\r\n", index,
                                          static_cast<unsigned int>(status))
                            .toLatin1();
                    Port_Write(handle, reinterpret_cast<const unsigned char*>(line.constData()),
                               line.size(), 1000);
                    context.useHandle(nullptr);
                    Port_Close(handle);
                }
            }});
}
