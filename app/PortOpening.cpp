/*
 * Opens ports of whichever kind the configuration names, and runs such opens in the background.
 * PortOpening gives each attempt a thread, which leaves its port in the attempt under `mutex_` and
 * queues onAttemptEnded(); that joins the thread and emits finished(). An abandoned attempt emits
 * nothing, and its port is closed by whichever step finds it.
 */
#include "PortOpening.h"

#include "PortKinds.h"

OpenedPort openConfiguredPort(const KVIOPortConfiguration& port) {
    char listenedAddress[30] = {};
    OpenedPort opened;
    const PortKind* kind = portKindOfType(port.portType);
    opened.handle = kind != nullptr ? kind->open(port, listenedAddress) : nullptr;
    opened.listenedAddress = QString::fromLatin1(listenedAddress);
    if (opened.handle == nullptr) {
        opened.failureReason = kind == nullptr ? QStringLiteral("No port kind is selected")
                                               : QString::fromLocal8Bit(Port_GetLastErrorText());
    }
    return opened;
}

PortOpening::~PortOpening() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Marked before joining, so that a thread still opening closes its port itself. The lock
        // is released first because runAttempt() needs it to end.
        for (Attempt& attempt : attempts_) attempt.abandoned = true;
    }
    for (Attempt& attempt : attempts_) {
        attempt.thread.join();
        Port_Close(attempt.opened.handle);
    }
}

void PortOpening::start(const KVIOPortConfiguration& port) {
    if (isOpening()) return;
    current_ = ++lastId_;
    attempts_.emplace_back();
    Attempt& attempt = attempts_.back();
    attempt.id = current_;
    // The thread keeps a reference to the attempt, so `attempts_` must not move its elements as it
    // grows or shrinks.
    attempt.thread = std::thread([this, &attempt, port] { runAttempt(attempt, port); });
}

void PortOpening::runAttempt(Attempt& attempt, const KVIOPortConfiguration& port) {
    OpenedPort opened = openConfiguredPort(port);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!attempt.abandoned) {
            attempt.opened = std::move(opened);
            // Emptied so that the close below does not hit the port just handed over.
            opened = OpenedPort();
        }
    }
    // Nobody waits for this port any more.
    Port_Close(opened.handle);
    QMetaObject::invokeMethod(this, "onAttemptEnded", Qt::QueuedConnection,
                              Q_ARG(quint64, attempt.id));
}

void PortOpening::abandon() {
    std::lock_guard<std::mutex> lock(mutex_);
    for (Attempt& attempt : attempts_) {
        if (attempt.id == current_) attempt.abandoned = true;
    }
    current_ = 0;
}

void PortOpening::onAttemptEnded(quint64 id) {
    OpenedPort opened;
    bool report = false;
    for (auto attempt = attempts_.begin(); attempt != attempts_.end(); ++attempt) {
        if (attempt->id != id) continue;
        // Joined before the erase, since destroying a joinable std::thread ends the program.
        attempt->thread.join();  // it has handed over its port and is ending
        {
            std::lock_guard<std::mutex> lock(mutex_);
            report = !attempt->abandoned;
            opened = std::move(attempt->opened);
        }
        attempts_.erase(attempt);
        break;
    }
    if (!report) {
        Port_Close(opened.handle);
        return;
    }
    current_ = 0;
    emit finished(opened);
}
