#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "ActionContext.h"
#include "KVIOPortConfiguration.h"
#include "PortOpening.h"
#include "PrintAction.h"
#include "kvsdk.h"

// The open printer and everything that talks to it: ports are opened on an opening thread, print
// actions run one at a time on an action thread, in the order they were submitted, and the SDK's
// callbacks come back as signals. Every public function and every signal belongs to the thread
// that made the session (the window's); nothing here ever waits for a printer on that thread.
//
// An action's end is reported once its notices have been handed on (actionEnded); the session is
// busy from submit() until then. A cancel drops the waiting actions and ends the running one
// between two pieces of its writes; when it is still running a second later (a write blocked on a
// printer that stopped reading), the port is closed and portClosed says why.
class PrinterSession : public QObject {
    Q_OBJECT

  public:
    PrinterSession();
    // Closes the port, drops the waiting actions and waits for the running one, which ends
    // promptly because its port is gone.
    ~PrinterSession() override;

    KVPrinterHandle* handle() const { return handle_.load(); }
    // Opens the port on the opening thread; portOpened or portOpenFailed follows.
    void open(const KVIOPortConfiguration& port);
    // The operator's close: drops and cancels the actions, closes the port at once.
    void close();

    // Queues the action behind those already given.
    void submit(const PrintAction& action);
    // Drops the waiting actions and cancels the running one.
    void cancel();
    // An action is running or waiting, or its outcome has not been handed on yet.
    bool isBusy() const { return unfinished_ > 0; }
    int waitingCount() const;
    QString runningName() const;

    // The port test: 520 rounds of opening the chosen port, querying its status, writing the
    // result line and closing it, as an action of its own (the session's own port is left alone).
    void runPortTestLoop(const KVIOPortConfiguration& port);

    // What closing the port after an unanswered cancel says.
    static const QString kCancelClosedPortReason;
    // What the session says when the port closed from the printer's side.
    static const QString kPrinterWentAwayReason;

  signals:
    void portOpened(QString listenedAddress);
    void portOpenFailed(QString reason);
    // The port is closed; the reason is empty when the operator closed it.
    void portClosed(QString reason);
    void bytesReceived(QByteArray bytes);
    // The running action or the number waiting changed.
    void queueChanged();
    // While an action runs, about ten times a second: bytes the port took of the action's total
    // (0 when it has none) and how long it has run.
    void progressChanged(qint64 taken, qint64 total, qint64 runningMs);
    // An action ended, with the bytes the port took of its raw writes' total.
    void actionEnded(QString name, ActionNotices notices, ActionEnd end, qint64 taken,
                     qint64 total);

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
    // What the SDK's callbacks carry: which session, and which of its ports.
    struct PortLink {
        PrinterSession* session;
        quint64 generation;
    };

    static void onBytesRead(const unsigned char* bytes, int count, void* user);
    static void onPortClosedBySdk(void* user);

    // The opening, action and SDK threads reach the window's thread through these, queued; what
    // they carry waits under the mutex, so that ThreadSanitizer sees the hand-over.
    Q_INVOKABLE void onPortOpenFinished();
    Q_INVOKABLE void onPortWentAway(quint64 generation);
    Q_INVOKABLE void onActionStarted();
    Q_INVOKABLE void onActionsFinished();
    void onProgressTick();
    void closeBecause(const QString& reason);
    // Drops the waiting actions and cancels the running one; the running action's sequence
    // number, or 0 when none runs.
    quint64 dropAndCancel();
    void closePortOfRunningAction(quint64 sequence);
    void runActions();

    std::atomic<KVPrinterHandle*> handle_{nullptr};
    bool opening_ = false;
    quint64 generation_ = 0;
    std::vector<std::unique_ptr<PortLink>> links_;
    int unfinished_ = 0;
    quint64 lastSequence_ = 0;

    // Where the opening thread finds the session to hand its port to. A session going away
    // while an open is under way (a name lookup or a connect may take the whole time-out) clears
    // it and does not wait: the thread then closes what it opened and touches nothing else.
    struct OpeningHandOver {
        explicit OpeningHandOver(PrinterSession* owner) : session(owner) {}
        std::mutex mutex;
        PrinterSession* session;
    };
    std::shared_ptr<OpeningHandOver> openingHandOver_;
    std::thread openingThread_;
    OpenedPort opened_;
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
