#pragma once

#include <QObject>
#include <QString>

#include "CommandLinePort.h"
#include "discovery/BleDeviceDiscoverThread.h"
#include "discovery/BtDeviceDiscoverThread.h"
#include "discovery/NetPrinterDiscoverThread.h"

namespace Ui {
class Widget;
}
class QComboBox;
class QWidget;
class PrinterSession;

// Appends `text` unless it is blank or already an item (compared exactly); the selection stays.
void addComboItemIfAbsent(QComboBox* comboBox, const QString& text);

// The port choice: the port kinds this build offers, the port lists (read again when a list is
// pressed open), the network and Bluetooth searches, opening and closing. While no port is open
// the window shows the choice; while one is, the content tabs.
class PortPanel : public QObject {
    Q_OBJECT

  public:
    PortPanel(Ui::Widget& ui, PrinterSession& session, QWidget* window);
    // Stops the searches and waits for them: a QThread destroyed while it runs ends the program.
    ~PortPanel() override;

    bool isSearchingNetwork() const { return netPrinterDiscoverThread_.isRunning(); }
    // Stops the searches and waits for them; they end within about a second.
    void endSearches();

    // Chooses the port the command line named, as if the operator had picked it.
    void choose(const CommandLinePort& port);
    // Opens the chosen port (OpenPort's click).
    void openChosenPort();
    // Starts the network search unless one is running (the search button's click).
    void startNetworkSearch();
    void onNetPrinterDiscovered(const QString& localIp, const QString& mac, const QString& ip,
                                const QString& name);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fillSerialParameters();
    void applyPortKinds();
    void refreshLists();
    void refreshList(QComboBox* list);
    void onTestPortClicked();
    void onSelectFileClicked();
    void onPortOpened(const QString& listenedAddress);
    void onPortOpenFailed(const QString& reason);
    void onPortClosed(const QString& reason);
    void refreshUI();

    Ui::Widget& ui_;
    PrinterSession& session_;
    QWidget* window_;
    NetPrinterDiscoverThread netPrinterDiscoverThread_;
    BleDeviceDiscoverThread bleDeviceDiscoverThread_;
    BtDeviceDiscoverThread btDeviceDiscoverThread_;
};
