/*
 * Joins the port connection and the action queue: calls go down to one or the other, and their
 * signals are passed on or answered here. A lost port and an action stuck on the session's port
 * both end in closeBecause, which empties the queue before closing the connection. Received bytes
 * are handed out first and then skipped in the port, at once or when the queue falls idle.
 */
#include "session/PrinterSession.h"

#include "session/PortTestLoop.h"
#include "session/PrintedCheck.h"

const QString PrinterSession::kCancelClosedPortReason =
    QString("Cancelled: the printer took no byte for %1 seconds, so the port was closed.")
        .arg(ActionQueue::kPrinterStallSeconds);
const QString PrinterSession::kPrinterWentAwayReason =
    "The port closed: the printer went away or ended the connection.";

// connection_ gets its lambda before queue_ is constructed, so the lambda must not be called until
// construction is over.
PrinterSession::PrinterSession()
    : connection_([this] { queue_.dropForLostPort(); }),
      queue_([this] { return connection_.handle(); }) {
    connect(&connection_, &PortConnection::opened, this, &PrinterSession::portOpened);
    connect(&connection_, &PortConnection::openFailed, this, &PrinterSession::portOpenFailed);
    connect(&connection_, &PortConnection::closed, this, &PrinterSession::portClosed);
    connect(&connection_, &PortConnection::bytesReceived, this, &PrinterSession::onBytesReceived);
    // Direct, so receivers hear of a block on the thread that wrote it; the default connection
    // would queue it to the session's thread.
    connect(&connection_, &PortConnection::bytesSent, this, &PrinterSession::bytesSent,
            Qt::DirectConnection);
    connect(&connection_, &PortConnection::connectionStarted, this,
            &PrinterSession::connectionStarted);
    connect(&connection_, &PortConnection::wentAway, this, &PrinterSession::onPortWentAway);
    connect(&queue_, &ActionQueue::queueChanged, this, &PrinterSession::queueChanged);
    connect(&queue_, &ActionQueue::progressChanged, this, &PrinterSession::progressChanged);
    connect(&queue_, &ActionQueue::actionEnded, this, &PrinterSession::actionEnded);
    connect(&queue_, &ActionQueue::runningActionStuck, this, &PrinterSession::onRunningActionStuck);
    connect(&queue_, &ActionQueue::idle, this, &PrinterSession::onQueueIdle);
}

PrinterSession::~PrinterSession() {
    KVPrinterHandle* running = queue_.stop();
    // A handle other than the connection's is a port the action opened itself, which closeQuietly
    // would not reach.
    if (running != nullptr && running != connection_.handle()) Port_Close(running);
    connection_.closeQuietly();
}

void PrinterSession::open(const KVIOPortConfiguration& port) {
    connection_.open(port);
}

void PrinterSession::close() {
    // Emitted before anything is closed, so that directly connected receivers still have an open
    // port to write to.
    if (connection_.handle() != nullptr && !queue_.isBusy()) emit portClosing();
    closeBecause(QString());
}

void PrinterSession::closeBecause(const QString& reason) {
    queue_.dropAndCancel();
    connection_.close(reason);
}

void PrinterSession::onPortWentAway() {
    // The count is read before closeBecause drops and cancels again. With 3 dropped, the reason
    // ends in " 3 actions were dropped."; with 0 nothing is added.
    const int dropped = queue_.lostPortDropped();
    QString reason = kPrinterWentAwayReason;
    if (dropped == 1) reason += " 1 action was dropped.";
    if (dropped > 1) reason += QString(" %1 actions were dropped.").arg(dropped);
    closeBecause(reason);
}

void PrinterSession::submit(const PrintAction& action) {
    queue_.submit(action);
}

void PrinterSession::submitPrint(const PrintAction& action) {
    if (!checkPrinted_) {
        submit(action);
        return;
    }
    // The check is settled at submission: switching it later leaves queued actions as they are.
    // The copy keeps its name, so actionEnded reports the same one.
    PrintAction checked = action;
    checked.steps = withPrintedCheck(action.steps);
    submit(checked);
}

void PrinterSession::cancel() {
    queue_.cancel();
}

void PrinterSession::onRunningActionStuck(KVPrinterHandle* handle) {
    // Closing the session's port also drops the waiting actions; closing an action's own port
    // leaves them queued.
    if (handle == connection_.handle()) {
        closeBecause(kCancelClosedPortReason);
    } else {
        Port_Close(handle);  // a port the action opened itself
    }
}

void PrinterSession::runPortTestLoop(const KVIOPortConfiguration& port) {
    submit(portTestLoop(port));
}

void PrinterSession::onBytesReceived(const QByteArray& bytes) {
    emit bytesReceived(bytes);
    skipUnread();
}

void PrinterSession::skipUnread() {
    // Every byte in the port's copy has reached, or is on its way to, bytesReceived: with no
    // action reading answers, nobody else wants them.
    if (queue_.isBusy()) {
        // However many blocks arrive during an action, one flag leads to one skip at idle.
        skipWhenIdle_ = true;
    } else {
        Port_SkipAvailable(connection_.handle());
    }
}

void PrinterSession::onQueueIdle() {
    if (!skipWhenIdle_) return;
    skipWhenIdle_ = false;
    Port_SkipAvailable(connection_.handle());
}
