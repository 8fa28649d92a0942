#pragma once

#include <QObject>
#include <QString>

#include "KVIOPortConfiguration.h"
#include "kvsdk.h"

// A port opened from the operator's choice: the handle (null when the open failed), the address
// of the Bluetooth device that connected to a listening port, and why the open failed (empty on
// success), as the SDK tells it on the opening thread.
struct OpenedPort {
    KVPrinterHandle* handle = nullptr;
    QString listenedAddress;
    QString failureReason;
};

// Opens the chosen port on the calling thread; it may take seconds (a TCP connect).
OpenedPort openConfiguredPort(const KVIOPortConfiguration& port);

// Opens ports on the printer session's opening thread, so that a slow open never blocks the
// window. The result comes back as a queued signal.
class Worker : public QObject {
    Q_OBJECT

  public slots:
    void openPort(KVIOPortConfiguration port);

  signals:
    void portOpenFinished(void* handle, QString listenedAddress, QString failureReason);
};
