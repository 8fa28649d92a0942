#include "session/PortConnection.h"

#include <QByteArray>
#include <QDebug>
#include <QThread>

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
    links_.push_back(std::make_unique<PortLink>(
        PortLink{this, ++generation_, std::make_shared<ReceivedBytes>()}));
    handle_.store(handle);
    emit connectionStarted();
    Port_SetWriteObserver(handle, onBytesWritten, links_.back().get());
    Port_SetReadCallback(handle, onBytesRead, links_.back().get());
    Port_SetClosedCallback(handle, onPortClosedBySdk, links_.back().get());
    emit opened(result.listenedAddress);
}

void PortConnection::onBytesRead(const unsigned char* bytes, int count, void* user) {
    auto* link = static_cast<PortLink*>(user);
    PortConnection* connection = link->connection;
    // The bytes kept since the open come on the window's thread, which alone makes room.
    const bool mayWait = QThread::currentThread() != connection->thread();
    if (link->received->add(reinterpret_cast<const char*>(bytes), count, mayWait)) {
        QMetaObject::invokeMethod(connection, "onBytesWaiting", Qt::QueuedConnection,
                                  Q_ARG(quint64, link->generation));
    }
}

void PortConnection::onBytesWaiting(quint64 generation) {
    if (generation != generation_ || handle_.load() == nullptr) return;
    ReceivedBytes& received = *links_.back()->received;
    const QByteArray bytes = received.take();
    if (bytes.isEmpty()) return;
    emit bytesReceived(bytes);
    received.release(bytes.size());
}

ReceivedBytes::Hold PortConnection::holdReceived(qint64 count) {
    if (links_.empty()) return nullptr;
    return links_.back()->received->hold(count);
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

void PortConnection::onPortWentAway(quint64 generation) {
    // A port closed from this side has no closed callback left; this is the printer's doing,
    // unless the notice is about a port that is gone already.
    if (generation != generation_ || handle_.load() == nullptr) return;
    qDebug() << "The port went away: the printer or its line ended the connection";
    emit wentAway();
}

void PortConnection::close(const QString& reason) {
    closeQuietly();
    emit closed(reason);
}

void PortConnection::closeQuietly() {
    if (KVPrinterHandle* handle = handle_.exchange(nullptr)) {
        // A reader waiting for room would hold the close up: the window's thread that makes
        // room is the one closing.
        links_.back()->received->close();
        Port_SetClosedCallback(handle, nullptr, nullptr);
        Port_SetWriteObserver(handle, nullptr, nullptr);
        Port_Close(handle);
    }
}
