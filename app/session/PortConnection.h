#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "kvsdk.h"
#include "port/KVIOPortConfiguration.h"
#include "session/PortOpening.h"
#include "session/ReceivedBytes.h"

// The printer's port: opened on an opening thread of its own, closed by the operator, by the
// session or from the printer's side, and the SDK's callbacks turned into signals. Every public
// function and every signal belongs to the thread that made the connection (the window's).
//
// Received bytes reach the window's thread through the port's ReceivedBytes: one notice per
// take, however many blocks the reader saw meanwhile, and the reader waits while too many are
// held (see ReceivedBytes.h).
//
// Locks: none of its own (the opening attempts guard theirs, each port's ReceivedBytes its own).
// The handle is an atomic so that the action thread may read it at any time; the loss handler is
// set once at construction; everything else is the window's thread's alone.
class PortConnection : public QObject {
    Q_OBJECT

  public:
    // Called on the SDK's thread that saw the port close from the printer's side, before the
    // window's thread hears of it, so that nothing more starts on the dead port.
    using LossHandler = std::function<void()>;

    explicit PortConnection(LossHandler onLoss);
    // Closes the port without a signal and waits for the opens still under way.
    ~PortConnection() override;

    KVPrinterHandle* handle() const { return handle_.load(); }
    // Opens the port on an opening thread; opened or openFailed follows unless the opening is
    // abandoned first. Ignored while an open runs.
    void open(const KVIOPortConfiguration& port);
    bool isOpening() const { return opening_.isOpening(); }
    // Gives up the running open at once; a port it opens after all is closed.
    void abandonOpening() { opening_.abandon(); }
    // Closes the port at once; closed(reason) follows when one was open.
    void close(const QString& reason);
    // Closes the port without telling anyone (the session is ending).
    void closeQuietly();
    // Holds `count` bytes of the open port's received ones for a part that handles them later,
    // on a thread of its own: the port's reader waits for it too (see ReceivedBytes.h). Take it
    // while bytesReceived is being handled. Null when no port was ever opened.
    ReceivedBytes::Hold holdReceived(qint64 count);

  signals:
    void opened(QString listenedAddress);
    void openFailed(QString reason);
    // The port is closed; the reason is empty when the operator closed it.
    void closed(QString reason);
    // The port closed from the printer's side; the session drops what waits and says why.
    void wentAway();
    // Everything received since the last one, in order; their handling ends when it returns,
    // unless a part holds them (holdReceived).
    void bytesReceived(QByteArray bytes);
    // Emitted on the thread that wrote, for each block that went out; receivers are queued.
    void bytesSent(QByteArray bytes);
    // A port opened; its bytes follow.
    void connectionStarted();

  private:
    // What the SDK's callbacks carry: which connection, and which of its ports.
    struct PortLink {
        PortConnection* connection;
        quint64 generation;
        std::shared_ptr<ReceivedBytes> received;
    };

    static void onBytesRead(const unsigned char* bytes, int count, void* user);
    static void onBytesWritten(const unsigned char* bytes, int count, void* user);
    static void onPortClosedBySdk(void* user);
    void onOpenFinished(const OpenedPort& result);
    // The SDK's threads reach the window's thread through this, queued.
    Q_INVOKABLE void onPortWentAway(quint64 generation);
    Q_INVOKABLE void onBytesWaiting(quint64 generation);

    const LossHandler onLoss_;
    std::atomic<KVPrinterHandle*> handle_{nullptr};
    quint64 generation_ = 0;
    std::vector<std::unique_ptr<PortLink>> links_;
    PortOpening opening_;
};
