#include "session/PortOpening.h"

#include "port/PortKinds.h"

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

PortOpening::PortOpening() : handOver_(std::make_shared<HandOver>()) {
    handOver_->owner = this;
}

PortOpening::~PortOpening() {
    std::lock_guard<std::mutex> lock(handOver_->mutex);
    handOver_->owner = nullptr;
    for (Attempt& attempt : attempts_) {
        attempt.state->abandoned = true;
        Port_Close(attempt.state->opened.handle);  // handed over, its notice not yet seen
        attempt.state->opened = OpenedPort();
        attempt.thread.detach();
    }
}

void PortOpening::start(const KVIOPortConfiguration& port) {
    if (isOpening()) return;
    current_ = ++lastId_;
    auto state = std::make_shared<AttemptState>();
    state->id = current_;
    attempts_.push_back(Attempt{state, std::thread(runAttempt, handOver_, state, port)});
}

void PortOpening::runAttempt(const std::shared_ptr<HandOver>& handOver,
                             const std::shared_ptr<AttemptState>& state,
                             const KVIOPortConfiguration& port) {
    OpenedPort opened = openConfiguredPort(port);
    std::lock_guard<std::mutex> lock(handOver->mutex);
    if (!state->abandoned) {
        state->opened = std::move(opened);
        opened = OpenedPort();
    }
    // Nobody waits for this port any more.
    Port_Close(opened.handle);
    if (handOver->owner != nullptr) {
        QMetaObject::invokeMethod(handOver->owner, "onAttemptEnded", Qt::QueuedConnection,
                                  Q_ARG(quint64, state->id));
    }
}

void PortOpening::abandon() {
    std::lock_guard<std::mutex> lock(handOver_->mutex);
    for (Attempt& attempt : attempts_) {
        if (attempt.state->id == current_) attempt.state->abandoned = true;
    }
    current_ = 0;
}

void PortOpening::onAttemptEnded(quint64 id) {
    OpenedPort opened;
    bool report = false;
    for (auto attempt = attempts_.begin(); attempt != attempts_.end(); ++attempt) {
        if (attempt->state->id != id) continue;
        attempt->thread.join();  // it has handed over its port and is ending
        {
            std::lock_guard<std::mutex> lock(handOver_->mutex);
            report = !attempt->state->abandoned;
            opened = std::move(attempt->state->opened);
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
