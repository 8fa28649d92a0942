#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "discovery/BleDeviceDiscoverThread.h"
#include "discovery/BtDeviceDiscoverThread.h"
#include "discovery/NetPrinterDiscoverThread.h"
#include "port/CommandLinePort.h"

namespace Ui {
class Widget;
}
class QComboBox;
class QWidget;
class PrinterSession;
struct PortKind;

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
    // Opens the chosen port (OpenPort's click); the window says what it opens, with a Cancel.
    void openChosenPort();
    // Gives up the running open (the opening line's Cancel); the window stays as it was.
    void cancelOpening();
    // Starts the network search unless one is running (the search button's click).
    void startNetworkSearch();
    void onNetPrinterDiscovered(const QString& localIp, const QString& mac, const QString& ip,
                                const QString& name);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fillSerialParameters();
    void applyPortKinds();
    // Each kind's fields as its last opened port had them, and that port's kind checked.
    void chooseLastOpenedPorts();
    void rememberOpenedPort();
    void onNetworkSearchFinished();
    // The form's widget of that object name (the port-kind table names them so).
    template <typename T = QWidget>
    T* formWidget(const char* name) const;
    void refreshLists();
    void refreshList(const PortKind& kind);
    void onTestPortClicked();
    void onSelectFileClicked();
    void onPortOpened(const QString& listenedAddress);
    // The reason beside the choice; the Diagnose button goes until an open fails again.
    void showOpenError(const QString& reason);
    void onPortOpenFailed(const QString& reason);
    void onPortClosed(const QString& reason);
    // Shows the doctor's report for the port that failed to open.
    void onDiagnoseClicked();
    void refreshUI();

    Ui::Widget& ui_;
    PrinterSession& session_;
    QWidget* window_;
    NetPrinterDiscoverThread netPrinterDiscoverThread_;
    BleDeviceDiscoverThread bleDeviceDiscoverThread_;
    BtDeviceDiscoverThread btDeviceDiscoverThread_;
    // The addresses the running or last network search found.
    QSet<QString> foundPrinters_;
    // The kind and field texts of the port being opened, kept when it opens.
    const PortKind* openingKind_ = nullptr;
    QStringList openingTexts_;
    // The port that last failed to open, for the Diagnose button.
    std::optional<CommandLinePort> failedPort_;
};
