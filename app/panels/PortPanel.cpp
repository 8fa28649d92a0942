#include "panels/PortPanel.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

#include "BuildConfiguration.h"
#include "PortChoice.h"
#include "PrinterSession.h"
#include "ui_Widget.h"

namespace {

// The user's desktop folder when there is one, otherwise the home folder.
QString DesktopDirectory() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QDir(desktop).exists() ? desktop : QDir::homePath();
}

void StopThread(volatile int* stopFlag) {
    __atomic_store_n(stopFlag, 1, __ATOMIC_RELEASE);
}

// Starts a search unless one is running: empties its list, disables its button until the
// thread finishes, clears its stop flag.
void StartSearch(QThread& thread, volatile int* stopFlag, QComboBox* results, QPushButton* button) {
    if (thread.isRunning()) return;
    results->clear();
    button->setEnabled(false);
    __atomic_store_n(stopFlag, 0, __ATOMIC_RELEASE);
    thread.start(QThread::InheritPriority);
}

}  // namespace

void addComboItemIfAbsent(QComboBox* comboBox, const QString& text) {
    if (text.trimmed().isEmpty()) return;
    for (int i = 0; i < comboBox->count(); ++i) {
        if (comboBox->itemText(i) == text) return;
    }
    comboBox->addItem(text);
}

PortPanel::PortPanel(Ui::Widget& ui, PrinterSession& session, QWidget* window)
    : ui_(ui), session_(session), window_(window) {
    fillSerialParameters();
    ui_.lineEditFileName->setText(DesktopDirectory() + "/data.bin");

    connect(ui_.btnEnumPort, &QPushButton::clicked, this, &PortPanel::refreshLists);
    connect(ui_.btnOpenPort, &QPushButton::clicked, this, &PortPanel::openChosenPort);
    connect(ui_.btnClosePort, &QPushButton::clicked, &session_, &PrinterSession::close);
    connect(ui_.btnTestPort, &QPushButton::clicked, this, &PortPanel::onTestPortClicked);
    connect(ui_.btnSelectFile, &QPushButton::clicked, this, &PortPanel::onSelectFileClicked);
    connect(&session_, &PrinterSession::portOpened, this, &PortPanel::onPortOpened);
    connect(&session_, &PrinterSession::portOpenFailed, this, &PortPanel::onPortOpenFailed);
    connect(&session_, &PrinterSession::portClosed, this, &PortPanel::onPortClosed);

    connect(ui_.btnSearchNetPrinter, &QPushButton::clicked, this, &PortPanel::startNetworkSearch);
    connect(&netPrinterDiscoverThread_, &NetPrinterDiscoverThread::netPrinterDiscovered, this,
            &PortPanel::onNetPrinterDiscovered);
    connect(&netPrinterDiscoverThread_, &QThread::finished, ui_.btnSearchNetPrinter,
            [this] { ui_.btnSearchNetPrinter->setEnabled(true); });
    connect(ui_.btnSearchBT4Printer, &QPushButton::clicked, this, [this] {
        StartSearch(bleDeviceDiscoverThread_, &bleDeviceDiscoverThread_.stopFlag, ui_.cbxBt4Address,
                    ui_.btnSearchBT4Printer);
    });
    connect(&bleDeviceDiscoverThread_, &BleDeviceDiscoverThread::bleDeviceDiscovered, this,
            [this](const QString& name, const QString& address) {
                qDebug() << name << address;
                addComboItemIfAbsent(ui_.cbxBt4Address, address);
            });
    connect(&bleDeviceDiscoverThread_, &QThread::finished, ui_.btnSearchBT4Printer,
            [this] { ui_.btnSearchBT4Printer->setEnabled(true); });
    connect(ui_.btnSearchBT2Printer, &QPushButton::clicked, this, [this] {
        StartSearch(btDeviceDiscoverThread_, &btDeviceDiscoverThread_.stopFlag, ui_.cbxBt2Address,
                    ui_.btnSearchBT2Printer);
    });
    connect(&btDeviceDiscoverThread_, &BtDeviceDiscoverThread::btDeviceDiscovered, this,
            [this](const QString& name, const QString& address) {
                qDebug() << name << address;
                addComboItemIfAbsent(ui_.cbxBt2Address, address);
            });
    connect(&btDeviceDiscoverThread_, &QThread::finished, ui_.btnSearchBT2Printer,
            [this] { ui_.btnSearchBT2Printer->setEnabled(true); });

    for (QComboBox* combo :
         {ui_.cbxComPort, ui_.cbxLptPort, ui_.cbxUsbPort, ui_.cbxDriverPort, ui_.cbxUsbVidPid}) {
        combo->installEventFilter(this);
    }
    refreshLists();
    applyPortKinds();
    refreshUI();
}

PortPanel::~PortPanel() {
    endSearches();
}

void PortPanel::endSearches() {
    StopThread(&netPrinterDiscoverThread_.stopFlag);
    StopThread(&bleDeviceDiscoverThread_.stopFlag);
    StopThread(&btDeviceDiscoverThread_.stopFlag);
    netPrinterDiscoverThread_.wait();
    bleDeviceDiscoverThread_.wait();
    btDeviceDiscoverThread_.wait();
}

void PortPanel::fillSerialParameters() {
    ui_.cbxComBaudrate->addItems({"1200", "2400", "4800", "9600", "19200", "38400", "57600",
                                  "115200", "230400", "256000", "500000", "750000", "1125000",
                                  "1500000"});
    ui_.cbxComBaudrate->setCurrentIndex(7);
    ui_.cbxComDatabits->addItems({"4", "5", "6", "7", "8"});
    ui_.cbxComDatabits->setCurrentIndex(4);
    ui_.cbxComParity->addItems(
        {"NOPARITY", "ODDPARITY", "EVENPARITY", "MARKPARITY", "SPACEPARITY"});
    ui_.cbxComStopbits->addItems({"ONESTOPBITS", "ONE5STOPBITS", "TWOSTOPBITS"});
    ui_.cbxComFlowControl->addItems(
        {"No FlowControl", "Xon/Xoff FlowControl", "Hardware FlowControl"});
    // Three well-known receipt printers until the USB list is read.
    ui_.cbxUsbVidPid->addItems({"0x04B8,0x0202", "0x0519,0x2013", "0x0FE6,0x811E"});
}

void PortPanel::applyPortKinds() {
    const QString enabledKinds = ENABLED_PORT_KINDS;
    const QString defaultKind = DEFAULT_PORT_KIND;
    const struct {
        const char* tag;
        QRadioButton* radio;
        QList<QWidget*> controls;
    } kinds[] = {
        {"[PRN]", ui_.rbDriver, {ui_.cbxDriverPort}},
        {"[TCP]", ui_.rbTcp, {ui_.cbxNetPrinterIP, ui_.lineEditTcpPort, ui_.btnSearchNetPrinter}},
        {"[COM]",
         ui_.rbCom,
         {ui_.cbxComPort, ui_.cbxComBaudrate, ui_.cbxComDatabits, ui_.cbxComParity,
          ui_.cbxComStopbits, ui_.cbxComFlowControl}},
        {"[USB]", ui_.rbUsb, {ui_.cbxUsbPort}},
        {"[USBVIDPID]", ui_.rbUsbVidPid, {ui_.cbxUsbVidPid}},
        {"[LPT]", ui_.rbLpt, {ui_.cbxLptPort}},
        {"[BT2]",
         ui_.rbBt2,
         {ui_.cbxBt2Address, ui_.btnSearchBT2Printer, ui_.rbListenBt2,
          ui_.lineEditListenedBT2Address}},
        {"[BT4]", ui_.rbBt4, {ui_.chkBt4HighSpeed, ui_.cbxBt4Address, ui_.btnSearchBT4Printer}},
        {"[FILE]", ui_.rbFile, {ui_.lineEditFileName, ui_.btnSelectFile}},
    };
    for (const auto& kind : kinds) {
        const bool enabled = enabledKinds.contains(kind.tag);
        kind.radio->setVisible(enabled);
        for (QWidget* control : kind.controls) control->setVisible(enabled);
        if (defaultKind.contains(kind.tag)) kind.radio->setChecked(true);
    }
    ui_.btnSearchBT2Printer->hide();
    ui_.btnSearchBT4Printer->hide();
    ui_.btnSearchNetPrinter->hide();
}

void PortPanel::refreshUI() {
    const bool open = session_.handle() != nullptr;
    ui_.groupBoxEnumSelectPort->setVisible(!open);
    ui_.btnEnumPort->setVisible(!open);
    ui_.btnOpenPort->setVisible(!open);
    ui_.btnClosePort->setVisible(open);
    ui_.btnTestPort->setVisible(false);
    ui_.groupBoxFunctionTest->setVisible(open);
}

void PortPanel::refreshList(QComboBox* list) {
    list->clear();
    if (list == ui_.cbxComPort) list->addItems(serialPortNames());
    if (list == ui_.cbxUsbPort) list->addItems(usbPrinterNames());
    if (list == ui_.cbxLptPort) list->addItems(parallelPortNames());
    if (list == ui_.cbxDriverPort) list->addItems(printerQueueNames());
    if (list == ui_.cbxUsbVidPid) list->addItems(usbPrinterIds());
}

void PortPanel::refreshLists() {
    for (QComboBox* list :
         {ui_.cbxComPort, ui_.cbxUsbPort, ui_.cbxLptPort, ui_.cbxDriverPort, ui_.cbxUsbVidPid}) {
        refreshList(list);
    }
    ui_.btnSearchNetPrinter->click();
    ui_.btnSearchBT2Printer->click();
    ui_.btnSearchBT4Printer->click();
}

bool PortPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto* list = qobject_cast<QComboBox*>(watched)) refreshList(list);
    }
    return QObject::eventFilter(watched, event);
}

void PortPanel::startNetworkSearch() {
    netPrinterDiscoverThread_.mode = NetPrinterDiscoverThread::kNarrowTexts;
    StartSearch(netPrinterDiscoverThread_, &netPrinterDiscoverThread_.stopFlag, ui_.cbxNetPrinterIP,
                ui_.btnSearchNetPrinter);
}

void PortPanel::onNetPrinterDiscovered(const QString& localIp, const QString& mac,
                                       const QString& ip, const QString& name) {
    qDebug() << localIp << mac << ip << name;
    addComboItemIfAbsent(ui_.cbxNetPrinterIP, ip);
    addComboItemIfAbsent(ui_.cbxNetPrinterIP, name);
}

void PortPanel::choose(const CommandLinePort& port) {
    switch (port.kind) {
        case CommandLinePort::Tcp:
            ui_.rbTcp->setChecked(true);
            ui_.cbxNetPrinterIP->setEditText(port.target);
            ui_.lineEditTcpPort->setText(QString::number(port.number));
            break;
        case CommandLinePort::Com: {
            ui_.rbCom->setChecked(true);
            ui_.cbxComPort->setEditText(port.target);
            const QString baud = QString::number(port.number);
            if (ui_.cbxComBaudrate->findText(baud) < 0) ui_.cbxComBaudrate->addItem(baud);
            ui_.cbxComBaudrate->setCurrentText(baud);
            break;
        }
        case CommandLinePort::Usb:
            ui_.rbUsb->setChecked(true);
            ui_.cbxUsbPort->setEditText(port.target);
            break;
        case CommandLinePort::Lpt:
            ui_.rbLpt->setChecked(true);
            ui_.cbxLptPort->setEditText(port.target);
            break;
        case CommandLinePort::File:
            ui_.rbFile->setChecked(true);
            ui_.lineEditFileName->setText(port.target);
            break;
        case CommandLinePort::Prn:
            ui_.rbDriver->setChecked(true);
            ui_.cbxDriverPort->setEditText(port.target);
            break;
    }
}

void PortPanel::openChosenPort() {
    const KVIOPortConfiguration port = portConfigurationOf(ui_);
    window_->setEnabled(false);
    session_.open(port);
}

void PortPanel::onPortOpened(const QString& listenedAddress) {
    ui_.labelOpenError->clear();
    ui_.lineEditListenedBT2Address->setText(listenedAddress);
    window_->setEnabled(true);
    refreshUI();
}

void PortPanel::onPortOpenFailed(const QString& reason) {
    ui_.labelOpenError->setText(reason);
    ui_.lineEditListenedBT2Address->clear();
    window_->setEnabled(true);
    refreshUI();
}

void PortPanel::onPortClosed(const QString& reason) {
    // Why the port closed when the operator did not close it, shown beside the choice.
    ui_.labelOpenError->setText(reason);
    refreshUI();
}

void PortPanel::onTestPortClicked() {
    session_.runPortTestLoop(portConfigurationOf(ui_));
}

void PortPanel::onSelectFileClicked() {
    const QString name =
        QFileDialog::getSaveFileName(window_, "Select File", "", "Bin File(*.bin)");
    if (name.isEmpty()) return;
    ui_.lineEditFileName->setText(name);
    ui_.rbFile->setChecked(true);
}
