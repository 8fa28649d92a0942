#pragma once

#include <QObject>
#include <QString>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "kvsdk.h"
#include "port/KVIOPortConfiguration.h"

// A port opened from the operator's choice: the handle (null when the open failed), the address
// of the Bluetooth device that connected to a listening port, and why the open failed (empty on
// success), as the SDK tells it on the opening thread.
struct OpenedPort {
    KVPrinterHandle* handle = nullptr;
    QString listenedAddress;
    QString failureReason;
};

// Opens the chosen port on the calling thread with its kind's opener; it may take seconds (a TCP
// connect).
OpenedPort openConfiguredPort(const KVIOPortConfiguration& port);

// Opening attempts, each on a thread of its own, so that the window never waits for one. The
// operator may abandon the running attempt: the SDK's open cannot be interrupted, so the attempt
// runs on unseen until its time-out, and a port it opens after all is closed at once. Belongs to
// the thread that made it (the window's).
class PortOpening : public QObject {
    Q_OBJECT

  public:
    PortOpening();
    // Does not wait for the attempts still running (a name lookup or a connect may take the whole
    // time-out): they are abandoned, and each closes the port it opens after all.
    ~PortOpening() override;

    // An attempt runs that has not been abandoned.
    bool isOpening() const { return current_ != 0; }
    // Starts an attempt unless one runs; `finished` follows, unless it is abandoned first.
    void start(const KVIOPortConfiguration& port);
    // Gives up the running attempt at once; it never reports.
    void abandon();

  signals:
    void finished(OpenedPort opened);

  private:
    // What an attempt's thread shares with its owner.
    struct AttemptState {
        quint64 id = 0;
        bool abandoned = false;
        OpenedPort opened;
    };
    // Where attempts find their owner; the owner going away clears it. Its mutex guards this and
    // every attempt's state, which the attempts' threads set.
    struct HandOver {
        std::mutex mutex;
        PortOpening* owner = nullptr;
    };
    struct Attempt {
        std::shared_ptr<AttemptState> state;
        std::thread thread;
    };

    Q_INVOKABLE void onAttemptEnded(quint64 id);
    static void runAttempt(const std::shared_ptr<HandOver>& handOver,
                           const std::shared_ptr<AttemptState>& state,
                           const KVIOPortConfiguration& port);

    quint64 current_ = 0;
    quint64 lastId_ = 0;
    std::shared_ptr<HandOver> handOver_;
    // Changes only on the owning thread.
    std::list<Attempt> attempts_;
};
