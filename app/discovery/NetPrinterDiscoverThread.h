#pragma once

#include <QString>
#include <QThread>

// Searches the network for printers (a broadcast from every local address, up to 3 s each)
// and reports each answer as a signal from the search thread. Setting stopFlag ends the search
// within about a second.
class NetPrinterDiscoverThread : public QThread {
    Q_OBJECT

  public:
    enum Mode { kNone = 0, kNarrowTexts = 1, kWideTexts = 2 };
    static constexpr unsigned int kSearchTimeoutMs = 3000;

    volatile int stopFlag = 0;
    int mode = kNone;

  signals:
    void netPrinterDiscovered(QString local_ip, QString discovered_mac, QString discovered_ip,
                              QString discovered_name);

  protected:
    void run() override;
};
