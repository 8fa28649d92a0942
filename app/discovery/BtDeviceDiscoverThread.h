#pragma once

#include <QString>
#include <QThread>

// Searches for classic Bluetooth printers. This platform has no Bluetooth transport, so the search
// ends at once and finds nothing.
class BtDeviceDiscoverThread : public QThread {
    Q_OBJECT

  public:
    volatile int stopFlag = 0;

  signals:
    void btDeviceDiscovered(QString device_name, QString device_address);

  protected:
    void run() override {}
};
