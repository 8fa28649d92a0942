#pragma once

#include <QObject>
#include <QString>

#include "KVIOPortConfiguration.h"

// Opens ports on the controller's thread, so that a slow open (a TCP connect) never blocks the
// window. The result comes back as a queued signal.
class Worker : public QObject {
    Q_OBJECT

  public slots:
    void doWork(QString parameter);
    // Opens the chosen port and reports the handle (null when it failed) together with the
    // reason the open failed on this thread (empty on success), or the Bluetooth client address.
    void doOpenPort(KVIOPortConfiguration port);

  signals:
    void doWorkFinished(QString result);
    void doOpenPortFinished(void* handle, QString text);
    // Why the last open failed, as the SDK tells it on the opening thread; empty after success.
    void openErrorText(QString reason);
};
