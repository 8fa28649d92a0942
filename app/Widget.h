#pragma once

#include <QButtonGroup>
#include <QComboBox>
#include <QStringList>
#include <QWidget>

#include "BleDeviceDiscoverThread.h"
#include "BtDeviceDiscoverThread.h"
#include "Controller.h"
#include "NetPrinterDiscoverThread.h"
#include "kvsdk.h"

namespace Ui {
class Widget;
}

// Appends `text` unless it is blank or already an item (compared exactly); the selection stays.
void addComboItemIfAbsent(QComboBox* comboBox, const QString& text);

// The tool's one window: the port choice while no port is open, the content tabs while one is.
// `printerHandle` alone tells which. Every slot runs on the GUI thread; results from the worker,
// the discovery threads and the port's callbacks arrive as queued signals.
class Widget : public QWidget {
    Q_OBJECT

  public:
    explicit Widget(QWidget* parent = nullptr);
    ~Widget() override;

    KVPrinterHandle* handle() const { return printerHandle; }
    bool isSearchingNetwork() const { return netPrinterDiscoverThread.isRunning(); }

  signals:
    void signalForBytesReadedEvent(QByteArray bytes);
    void onPortClosedSignal();

  public slots:
    void on_btnSearchNetPrinter_clicked();
    void onNetPrinterDiscoverThreadFinished();
    void netPrinterDiscovered(QString local_ip, QString discovered_mac, QString discovered_ip,
                              QString discovered_name);
    void on_btnSearchBT4Printer_clicked();
    void onBleDeviceDiscoverThreadFinished();
    void bleDeviceDiscovered(QString device_name, QString device_address);
    void on_btnSearchBT2Printer_clicked();
    void onBtDeviceDiscoverThreadFinished();
    void btDeviceDiscovered(QString device_name, QString device_address);
    void on_btnSelectFile_clicked();
    void on_btnEnumPort_clicked();
    void on_btnOpenPort_clicked();
    void on_btnClosePort_clicked();
    void on_btnTestPort_clicked();
    void doOpenPortFinished(void* handle, QString text);
    void refreshUI();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void setUpComboStyles();
    void fillSerialParameters();
    void fillContentLists();
    void applyBuildConfiguration();
    void loadSettings();
    void saveSettings();
    void refreshComPortList();
    void refreshLptPortList();
    void refreshPrnPortList();
    void refreshUsbPortList();
    void refreshUsbVidPidList();
    KVIOPortConfiguration portConfiguration() const;

    Ui::Widget* ui;
    QButtonGroup sendModeGroup;
    QButtonGroup recvModeGroup;
    NetPrinterDiscoverThread netPrinterDiscoverThread;
    BleDeviceDiscoverThread bleDeviceDiscoverThread;
    BtDeviceDiscoverThread btDeviceDiscoverThread;
    Controller controller;
    KVPrinterHandle* printerHandle = nullptr;
    QStringList barcodeTypeNames;
    QStringList barcodeSamples;
};
