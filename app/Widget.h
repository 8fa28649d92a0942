#pragma once

#include <QButtonGroup>
#include <QComboBox>
#include <QImage>
#include <QListWidgetItem>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <array>
#include <optional>

#include "Controller.h"
#include "catalogue/FunctionTestCatalogue.h"
#include "console/ReceiveRenderer.h"
#include "console/SaveFileWorkController.h"
#include "console/SendNotation.h"
#include "discovery/BleDeviceDiscoverThread.h"
#include "discovery/BtDeviceDiscoverThread.h"
#include "discovery/NetPrinterDiscoverThread.h"
#include "kvsdk.h"
#include "tabs/UserKanjiTab.h"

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
    // Bytes the receive path has taken in since the window opened.
    qint64 receivedByteCount() const { return receivedBytes; }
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

    // Content tabs: each reads the form, hands it to the tab's code and ends the action.
    void on_btnPrintText_clicked();
    void on_rbTextAlignmentLeft_clicked();
    void on_rbTextAlignmentCenter_clicked();
    void on_rbTextAlignmentRight_clicked();
    void on_cbxBarcodeType_currentIndexChanged(int index);
    void on_btnPrintBarcode_clicked();
    void on_btnPrintQRCode_clicked();
    void on_btnSelectImageFile_clicked();
    void on_btnPrintImage_clicked();
    void on_btnCaculateCompressionRatio_clicked();
    void on_btnSelectUserKanjiImage_clicked();
    void on_btnSetUserKanjiImage_clicked();
    void on_btnPrintUserKanjiImage_clicked();

    // Json tab: index 0 puts the sample in the editor; printing sends the editor's text as is.
    void on_cbxJsonSample_currentIndexChanged(int index);
    void on_btnPrintJsonSample_clicked();
    // BarcodeLabel tab: composes the label program and writes it raw.
    void on_btnBarcodeLabelTabPrintBarcode_clicked();

    // Function test catalogue: a category click lists its items (or runs its only one); an item
    // click runs the item of the category at the left list's current row.
    void on_listWidgetFunctionTest_itemClicked(QListWidgetItem* item);
    void on_listWidgetDetailTest_itemClicked(QListWidgetItem* item);

    // Command console, receiving and saving, file sending.
    void onBytesReaded(QByteArray bytes);
    void onSaveFileTimerTriggered();
    void onSaveDataFinished(QString fileName, QByteArray data, qint64 saveID, bool result);
    void on_tabWidgetContent_currentChanged(int index);
    void on_btnSendCmd_clicked();
    void on_btnSelectRecvSavePath_clicked();
    void on_btnSelectFile1_clicked();
    void on_btnSelectFile2_clicked();
    void on_btnSelectFile3_clicked();
    void on_btnSelectFile4_clicked();
    void on_btnSelectFile5_clicked();
    void on_btnSendFile1_clicked();
    void on_btnSendFile2_clicked();
    void on_btnSendFile3_clicked();
    void on_btnSendFile4_clicked();
    void on_btnSendFile5_clicked();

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
    void alignTextPreview(Qt::Alignment alignment);
    // The Image tab's picture ready to print, or a null image when there is nothing to print
    // (a file that does not load, a size that is not positive, or one refused with a warning).
    QImage preparedImage();
    // The character code of the UserKanji tab, or nothing after saying it is not one.
    std::optional<UserKanjiCode> userKanjiCode();
    void startSaveFileTimer();
    void stopSaveFileTimer();
    // Hands the bytes waiting to be saved to the save thread now.
    void handOverPendingBytes();
    SendNotation sendNotation() const;
    ReceiveNotation receiveNotation() const;
    // Writes the bytes with the raw time-out; "Write failed" on a short write, then the flush
    // when asked for.
    void sendRaw(const QByteArray& bytes, bool flush);
    // The File tab's five slots: each a path with its choose and send buttons.
    std::array<QLineEdit*, 5> fileSlotPaths() const;
    void selectFileForSlot(int slot);
    void sendFileOfSlot(int slot);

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
    QList<TestCategory> functionTestCategories;
    QByteArray pendingRecvBytes;
    qint64 savedBytes = 0;
    qint64 failedBytes = 0;
    qint64 receivedBytes = 0;
    QTimer saveFileTimer;
    QMetaObject::Connection saveFileTimerConnection;
    SaveFileWorkController saveFileWorkController;
    ReceiveRenderer receiveRenderer;
};
