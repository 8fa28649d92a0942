/*
 * Carries a port from its opening to its close and turns the SDK's callbacks into signals. Each
 * successful open gets a new generation and a link, which the callbacks receive as their user
 * pointer. A loss goes to the loss handler on the SDK's thread first and is then queued to this
 * object's thread.
 */
#include "PortConnection.h"

#include <QByteArray>
#include <QDebug>

PortConnection::PortConnection(LossHandler onLoss) : onLoss_(std::move(onLoss)) {
    connect(&opening_, &PortOpening::finished, this, &PortConnection::onOpenFinished);
}

PortConnection::~PortConnection() {
    closeQuietly();
}

void PortConnection::open(const KVIOPortConfiguration& port) {
    opening_.start(port);
}

void PortConnection::onOpenFinished(const OpenedPort& result) {
    KVPrinterHandle* handle = result.handle;
    if (handle == nullptr) {
        emit openFailed(result.failureReason);
        return;
    }
    // Links stay until the connection is destroyed, and each has its own allocation, so the
    // callbacks' pointers survive growth of the vector.
    links_.push_back(std::make_unique<PortLink>(PortLink{this, ++generation_}));
    handle_.store(handle);
    // Emitted before the callbacks are set, so that no byte of this port is signalled ahead of it.
    emit connectionStarted();
    Port_SetWriteObserver(handle, onBytesWritten, links_.back().get());
    Port_SetReadCallback(handle, onBytesRead, links_.back().get());
    Port_SetClosedCallback(handle, onPortClosedBySdk, links_.back().get());
    emit opened(result.listenedAddress);
}

void PortConnection::onBytesRead(const unsigned char* bytes, int count, void* user) {
    auto* link = static_cast<PortLink*>(user);
    emit link->connection->bytesReceived(QByteArray(reinterpret_cast<const char*>(bytes), count));
}

void PortConnection::onBytesWritten(const unsigned char* bytes, int count, void* user) {
    auto* link = static_cast<PortLink*>(user);
    emit link->connection->bytesSent(QByteArray(reinterpret_cast<const char*>(bytes), count));
}

void PortConnection::onPortClosedBySdk(void* user) {
    auto* link = static_cast<PortLink*>(user);
    link->connection->onLoss_();
    QMetaObject::invokeMethod(link->connection, "onPortWentAway", Qt::QueuedConnection,
                              Q_ARG(quint64, link->generation));
}

// With ports 1 and 2 opened in turn, a late notice for 1 finds `generation_` at 2 and is ignored.
void PortConnection::onPortWentAway(quint64 generation) {
    // A port closed from this side has no closed callback left; this is the printer's doing,
    // unless the notice is about a port that is gone already.
    if (generation != generation_ || handle_.load() == nullptr) return;
    qDebug() << "onPortClosed";
    emit wentAway();
}

void PortConnection::close(const QString& reason) {
    closeQuietly();
    emit closed(reason);
}

void PortConnection::closeQuietly() {
    // The exchange hands the handle out once, so a repeated call closes nothing twice.
    if (KVPrinterHandle* handle = handle_.exchange(nullptr)) {
        Port_SetClosedCallback(handle, nullptr, nullptr);
        Port_SetWriteObserver(handle, nullptr, nullptr);
        Port_Close(handle);
    }
}
