#include "session/StatusWatch.h"

#include <climits>

#include "CommandBytes.h"
#include "kvsdk.h"
#include "session/ActionContext.h"
#include "session/PrintedCheck.h"
#include "session/PrinterSession.h"

namespace {

// A poll waits this long for the printer's answer; real-time requests are answered at once,
// also by a printer that is busy or off line.
constexpr unsigned int kPollTimeoutMs = 1500;
// The automatic status request goes out in an action; the farewell on close directly, so it
// gets only a moment.
constexpr unsigned int kRequestTimeoutMs = 1000;
constexpr unsigned int kFarewellTimeoutMs = 100;
constexpr int kPollPending = INT_MIN;
// Watching is not the operator's doing: its actions run in the background.
constexpr bool kInBackground = true;

// GS a n: which changes of its state the printer reports by itself.
QByteArray automaticStatusRequest(uint8_t which) {
    const auto& prefix = QueryCommand::kAutomaticStatus;
    return QByteArray(reinterpret_cast<const char*>(prefix.data()), int(prefix.size())) +
           static_cast<char>(which);
}

int writeRequest(KVPrinterHandle* handle, const QByteArray& request, unsigned int timeoutMs) {
    return Port_Write(handle, reinterpret_cast<const unsigned char*>(request.constData()),
                      request.size(), timeoutMs);
}

}  // namespace

StatusWatch::StatusWatch(PrinterSession& session) : session_(session) {
    pollTimer_.setInterval(kPollIntervalMs);
    connect(&pollTimer_, &QTimer::timeout, this, &StatusWatch::poll);
    firstBlockTimer_.setSingleShot(true);
    firstBlockTimer_.setInterval(kFirstBlockMs);
    connect(&firstBlockTimer_, &QTimer::timeout, this, &StatusWatch::onFirstBlockOverdue);
    conditionInterval_.setSingleShot(true);
    conditionInterval_.setInterval(kConditionIntervalMs);
    connect(&conditionInterval_, &QTimer::timeout, this, &StatusWatch::onConditionInterval);
    connect(&session_, &PrinterSession::portOpened, this, &StatusWatch::onPortOpened);
    connect(&session_, &PrinterSession::portClosing, this, &StatusWatch::onPortClosing);
    connect(&session_, &PrinterSession::portClosed, this, &StatusWatch::onPortClosed);
    connect(&session_, &PrinterSession::queueChanged, this, &StatusWatch::onQueueChanged);
}

void StatusWatch::setMode(Mode mode) {
    if (mode == mode_) return;
    if (mode_ == Mode::Automatic && portOpen_)
        askForAutomaticStatus(QueryCommand::kAutomaticStatusNone);
    mode_ = mode;
    pollTimer_.stop();
    firstBlockTimer_.stop();
    dropUnreported();
    if (portOpen_) startWatching();
}

void StatusWatch::onPortOpened() {
    portOpen_ = true;
    startWatching();
}

void StatusWatch::startWatching() {
    if (mode_ == Mode::Polling) {
        poll();
        pollTimer_.start();
    } else if (mode_ == Mode::Automatic) {
        askForAutomaticStatus(QueryCommand::kAutomaticStatusAll);
    }
}

void StatusWatch::onPortClosing() {
    if (mode_ != Mode::Automatic) return;
    writeRequest(session_.handle(), automaticStatusRequest(QueryCommand::kAutomaticStatusNone),
                 kFarewellTimeoutMs);
}

void StatusWatch::onPortClosed() {
    portOpen_ = false;
    pollTimer_.stop();
    firstBlockTimer_.stop();
    pollAnswer_.reset();
    dropUnreported();
}

void StatusWatch::poll() {
    if (!portOpen_ || pollAnswer_ || session_.isBusy()) return;
    auto answer = std::make_shared<std::atomic<int>>(kPollPending);
    pollAnswer_ = answer;
    session_.submit({"StatusPoll",
                     [answer](ActionContext& context) {
                         answer->store(Pos_QueryPrinterStatus(context.handle(), kPollTimeoutMs));
                     },
                     kInBackground});
}

void StatusWatch::onQueueChanged() {
    if (!pollAnswer_) return;
    const int status = pollAnswer_->load();
    if (status == kPollPending) {
        // A poll dropped before it ran (a cancel) says nothing.
        if (!session_.isBusy()) pollAnswer_.reset();
        return;
    }
    pollAnswer_.reset();
    if (mode_ != Mode::Polling) return;
    if (status < 0) {
        emit noAnswer();
        return;
    }
    report(ConditionFromStatusQuery(status));
}

void StatusWatch::report(const PrinterCondition& condition) {
    if (conditionInterval_.isActive()) {
        unreported_ = condition;
        hasUnreported_ = true;
        return;
    }
    emit conditionSeen(condition);
    conditionInterval_.start();
}

void StatusWatch::onConditionInterval() {
    if (!hasUnreported_) return;
    hasUnreported_ = false;
    emit conditionSeen(unreported_);
    conditionInterval_.start();
}

void StatusWatch::dropUnreported() {
    conditionInterval_.stop();
    hasUnreported_ = false;
}

void StatusWatch::askForAutomaticStatus(uint8_t which) {
    const QByteArray request = automaticStatusRequest(which);
    session_.submit({"AutomaticStatus",
                     [request](ActionContext& context) {
                         writeRequest(context.handle(), request, kRequestTimeoutMs);
                     },
                     kInBackground});
    if (which != QueryCommand::kAutomaticStatusNone) firstBlockTimer_.start();
}

void StatusWatch::onFirstBlockOverdue() {
    // Whatever the printer still works through was queued before the request: wait for it.
    if (session_.isBusy()) {
        firstBlockTimer_.start();
        return;
    }
    emit noAnswer();
}

void StatusWatch::onAutomaticStatusRead(const QByteArray& block) {
    // A block read after the port closed, or before the watch turned to it, is nobody's news.
    if (mode_ != Mode::Automatic || !portOpen_ ||
        block.size() != static_cast<int>(AutomaticStatusAnswer::kLength)) {
        return;
    }
    firstBlockTimer_.stop();
    report(ConditionFromAutomaticStatus(reinterpret_cast<const uint8_t*>(block.constData())));
}
