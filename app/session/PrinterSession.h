#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "kvsdk.h"
#include "port/KVIOPortConfiguration.h"
#include "session/ActionQueue.h"
#include "session/PortConnection.h"
#include "session/PrintAction.h"

// The open printer and everything that talks to it, in two parts: the port's connection
// (PortConnection: opening, closing, the SDK's callbacks) and the action queue (ActionQueue: print
// actions one at a time on a thread of their own, progress and cancel). The session holds the
// rules that join them: actions run against the connection's port, a port that goes away takes
// what waits with it, a cancelled action stuck on the port closes it, and received bytes are
// consumed here, once: the session hands them to everyone who shows them, then takes the port's
// own copy of them out, which only an action reading answers needs, so only while no action owns
// the port's answers (once the queue is idle otherwise). Every public function and every signal
// belongs to the thread that made the session (the window's); nothing here ever waits for a
// printer on that thread, and the session itself holds no lock (each part guards its own).
class PrinterSession : public QObject {
    Q_OBJECT

  public:
    PrinterSession();
    // Closes the port, drops the waiting actions and waits for the running one, which ends
    // promptly because its port is gone.
    ~PrinterSession() override;

    KVPrinterHandle* handle() const { return connection_.handle(); }
    // Opens the port on an opening thread; portOpened or portOpenFailed follows unless the
    // opening is abandoned first.
    void open(const KVIOPortConfiguration& port);
    bool isOpening() const { return connection_.isOpening(); }
    // Gives up the running open at once: it reports nothing, and a port it opens is closed.
    void abandonOpening() { connection_.abandonOpening(); }
    // The operator's close: drops and cancels the actions, closes the port at once.
    void close();

    // Queues the action behind those already given.
    void submit(const PrintAction& action);
    // The same for an action that makes the printer print: with the check on, it ends by asking
    // the printer whether it printed (see PrintedCheck.h).
    void submitPrint(const PrintAction& action);
    void setCheckPrinted(bool on) { checkPrinted_ = on; }
    // Drops the waiting actions and cancels the running one.
    void cancel();
    // An action is running or waiting, or its outcome has not been handed on yet; a background
    // action counts too. The running action's name is empty while a background action runs.
    bool isBusy() const { return queue_.isBusy(); }
    int waitingCount() const { return queue_.waitingCount(); }
    QString runningName() const { return queue_.runningName(); }

    // The port test: 520 rounds of opening the chosen port, querying its status, writing the
    // result line and closing it, as an action of its own (the session's own port is left alone).
    void runPortTestLoop(const KVIOPortConfiguration& port);

    // Holds `count` bytes of those bytesReceived is handing out, for a part that handles them
    // later on a thread of its own (see PortConnection::holdReceived).
    ReceivedBytes::Hold holdReceived(qint64 count) { return connection_.holdReceived(count); }

    // What closing the port after a cancel says when the printer took no byte for
    // ActionQueue::kPrinterStallSeconds.
    static const QString kCancelClosedPortReason;
    // What the session says when the port closed from the printer's side; how many actions it
    // took with it follows when there were any.
    static const QString kPrinterWentAwayReason;

  signals:
    void portOpened(QString listenedAddress);
    void portOpenFailed(QString reason);
    // The port is closed; the reason is empty when the operator closed it.
    void portClosed(QString reason);
    // The operator is closing the port and no action owns it: last words to the printer go now,
    // directly and briefly. Not emitted for a port that went away.
    void portClosing();
    // Everything received since the last one, in order, at most once per turn of the window's
    // event loop however small the printer's blocks.
    void bytesReceived(QByteArray bytes);
    // What the trace hears of: each block written to the open port (from the thread that wrote,
    // so receivers are queued), and each newly opened port before its bytes.
    void bytesSent(QByteArray bytes);
    void connectionStarted();
    // The running action or the number waiting changed.
    void queueChanged();
    // While an action runs, about ten times a second: bytes of the action's total (0 when it has
    // none) that left the machine, and how long it has run.
    void progressChanged(qint64 sent, qint64 total, qint64 runningMs);
    // An action ended, with the bytes of its raw writes' total that left the machine (never for
    // a background action).
    void actionEnded(QString name, ActionNotices notices, ActionEnd end, qint64 sent, qint64 total);

  private:
    void closeBecause(const QString& reason);
    void onRunningActionStuck(KVPrinterHandle* handle);
    void onPortWentAway();
    void onQueueIdle();
    void onBytesReceived(const QByteArray& bytes);
    // Drops the port's copy of the bytes received so far, or marks it to go once the queue is
    // idle.
    void skipUnread();

    // The queue is destroyed first: its action thread ends while the connection still stands
    // (the connection's loss handler, which reaches the queue, is gone with its port by then).
    PortConnection connection_;
    ActionQueue queue_;
    bool skipWhenIdle_ = false;
    bool checkPrinted_ = false;
};
