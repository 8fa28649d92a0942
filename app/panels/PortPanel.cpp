/*
 * Drives the port form: it fills the lists, hands the chosen port to the session and switches the
 * controls as the session reports it opened, failed or closed. The table from portKinds() names
 * the widgets of each kind, and the loops here look them up by object name. openChosenPort() keeps
 * the kind and field texts it opens with, and the handlers that follow use those rather than the
 * form, which may have been edited meanwhile. Three discovery threads fill the address boxes
 * through signals, each with its own stop flag.
 */
#include "panels/PortPanel.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

#include "BuildConfiguration.h"
#include "doctor/DiagnosisDialog.h"
#include "settings/ToolSettings.h"
#include "port/PortChoice.h"
#include "port/PortKinds.h"
#include "session/PrinterSession.h"
#include "ui_Widget.h"

namespace {

// The user's desktop folder when there is one, otherwise the home folder.
QString DesktopDirectory() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QDir(desktop).exists() ? desktop : QDir::homePath();
}

// Only raises the flag and returns at once, so a caller that needs the thread gone must also call
// wait() on it.
void StopThread(volatile int* stopFlag) {
    __atomic_store_n(stopFlag, 1, __ATOMIC_RELEASE);
}

// Starts a search unless one is running: empties its list, disables its button until the
// thread finishes, clears its stop flag.
void StartSearch(QThread& thread, volatile int* stopFlag, QComboBox* results, QPushButton* button) {
    // Must come first: past this point the results of a running search would be lost and a stop
    // already asked of it would be taken back.
    if (thread.isRunning()) return;
    results->clear();
    // The handlers of QThread::finished connected in the constructor enable it again.
    button->setEnabled(false);
    // Before the start: a flag still at 1 from an earlier stop would otherwise greet the new run.
    __atomic_store_n(stopFlag, 0, __ATOMIC_RELEASE);
    thread.start(QThread::InheritPriority);
}

}  // namespace

void addComboItemIfAbsent(QComboBox* comboBox, const QString& text) {
    // Trimming serves this test alone; the text is added as it came, so "A" and "A " become two
    // items.
    if (text.trimmed().isEmpty()) return;
    for (int i = 0; i < comboBox->count(); ++i) {
        if (comboBox->itemText(i) == text) return;
    }
    comboBox->addItem(text);
}

// Gives null when no child has that name or it is not a T. The callers use the result unchecked,
// so each widget name in the port-kind table must exist in the form with the class asked for.
template <typename T>
T* PortPanel::formWidget(const char* name) const {
    return window_->findChild<T*>(name);
}

PortPanel::PortPanel(Ui::Widget& ui, PrinterSession& session, QWidget* window)
    : ui_(ui), session_(session), window_(window) {
    fillSerialParameters();
    ui_.lineEditFileName->setText(DesktopDirectory() + "/data.bin");

    connect(ui_.btnEnumPort, &QPushButton::clicked, this, &PortPanel::refreshLists);
    connect(ui_.btnOpenPort, &QPushButton::clicked, this, &PortPanel::openChosenPort);
    connect(ui_.btnCancelOpen, &QPushButton::clicked, this, &PortPanel::cancelOpening);
    connect(ui_.btnDiagnose, &QPushButton::clicked, this, &PortPanel::onDiagnoseClicked);
    connect(ui_.btnClosePort, &QPushButton::clicked, &session_, &PrinterSession::close);
    connect(ui_.btnTestPort, &QPushButton::clicked, this, &PortPanel::onTestPortClicked);
    connect(ui_.btnSelectFile, &QPushButton::clicked, this, &PortPanel::onSelectFileClicked);
    connect(&session_, &PrinterSession::portOpened, this, &PortPanel::onPortOpened);
    connect(&session_, &PrinterSession::portOpenFailed, this, &PortPanel::onPortOpenFailed);
    connect(&session_, &PrinterSession::portClosed, this, &PortPanel::onPortClosed);

    connect(ui_.btnSearchNetPrinter, &QPushButton::clicked, this, &PortPanel::startNetworkSearch);
    connect(&netPrinterDiscoverThread_, &NetPrinterDiscoverThread::netPrinterDiscovered, this,
            &PortPanel::onNetPrinterDiscovered);
    // finished comes from the search thread; with this panel as the receiver, the slot runs in the
    // panel's thread, where widgets may be touched.
    connect(&netPrinterDiscoverThread_, &QThread::finished, this,
            &PortPanel::onNetworkSearchFinished);
    connect(ui_.btnSearchBT4Printer, &QPushButton::clicked, this, [this] {
        StartSearch(bleDeviceDiscoverThread_, &bleDeviceDiscoverThread_.stopFlag, ui_.cbxBt4Address,
                    ui_.btnSearchBT4Printer);
    });
    connect(&bleDeviceDiscoverThread_, &BleDeviceDiscoverThread::bleDeviceDiscovered, this,
            [this](const QString& name, const QString& address) {
                qDebug() << "Bluetooth LE search found" << name << "at" << address;
                addComboItemIfAbsent(ui_.cbxBt4Address, address);
            });
    // The button is the context object: the lambda runs in its thread and no longer runs once the
    // button is gone.
    connect(&bleDeviceDiscoverThread_, &QThread::finished, ui_.btnSearchBT4Printer,
            [this] { ui_.btnSearchBT4Printer->setEnabled(true); });
    connect(ui_.btnSearchBT2Printer, &QPushButton::clicked, this, [this] {
        StartSearch(btDeviceDiscoverThread_, &btDeviceDiscoverThread_.stopFlag, ui_.cbxBt2Address,
                    ui_.btnSearchBT2Printer);
    });
    connect(&btDeviceDiscoverThread_, &BtDeviceDiscoverThread::btDeviceDiscovered, this,
            [this](const QString& name, const QString& address) {
                qDebug() << "Bluetooth search found" << name << "at" << address;
                addComboItemIfAbsent(ui_.cbxBt2Address, address);
            });
    connect(&btDeviceDiscoverThread_, &QThread::finished, ui_.btnSearchBT2Printer,
            [this] { ui_.btnSearchBT2Printer->setEnabled(true); });

    // Kinds that can list their ports have the list in their first field; eventFilter() reads it
    // again when that field is pressed.
    for (const PortKind& kind : portKinds()) {
        if (kind.list != nullptr) formWidget(kind.fields.front().widget)->installEventFilter(this);
    }
    // The order matters. The lists are filled first, since refilling would wipe restored field
    // texts. Then the build's kinds are shown and the default checked, and only then is the last
    // port chosen, which needs to know what is hidden and overrides the default.
    refreshLists();
    applyPortKinds();
    chooseLastOpenedPorts();
    refreshUI();
}

PortPanel::~PortPanel() {
    endSearches();
}

void PortPanel::endSearches() {
    // All flags go up before the first wait, so the threads wind down side by side and the total
    // is about the slowest one's time, not the sum. A second call does no harm: wait() returns at
    // once for a thread that is not running.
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
    // Counted from 0, index 7 is "115200"; a rate inserted before it shifts the default.
    ui_.cbxComBaudrate->setCurrentIndex(7);
    ui_.cbxComDatabits->addItems({"4", "5", "6", "7", "8"});
    // Index 4 is "8" data bits. The boxes below get no explicit index.
    ui_.cbxComDatabits->setCurrentIndex(4);
    ui_.cbxComParity->addItems(
        {"NOPARITY", "ODDPARITY", "EVENPARITY", "MARKPARITY", "SPACEPARITY"});
    ui_.cbxComStopbits->addItems({"ONESTOPBITS", "ONE5STOPBITS", "TWOSTOPBITS"});
    ui_.cbxComFlowControl->addItems(
        {"No FlowControl", "Xon/Xoff FlowControl", "Hardware FlowControl"});
    // Three well-known receipt printers until the USB list is read.
    ui_.cbxUsbVidPid->addItems(
        {"VID:0x04B8,PID:0x0202", "VID:0x0519,PID:0x2013", "VID:0x0FE6,PID:0x811E"});
}

void PortPanel::applyPortKinds() {
    const QString enabledKinds = ENABLED_PORT_KINDS;
    const QString defaultKind = DEFAULT_PORT_KIND;
    for (const PortKind& kind : portKinds()) {
        if (*kind.tag == '\0') continue;  // shown with the kind whose controls hold its radio
        // Both this test and the one for the default look for the tag as a case-sensitive
        // substring, so a new tag must not be contained in another one.
        const bool enabled = enabledKinds.contains(kind.tag);
        formWidget(kind.radio)->setVisible(enabled);
        for (const char* control : kind.controls) formWidget(control)->setVisible(enabled);
        if (defaultKind.contains(kind.tag)) formWidget<QRadioButton>(kind.radio)->setChecked(true);
    }
    // Hidden, yet still used: refreshLists() clicks them from code, and click() works on a hidden
    // button as long as it is enabled.
    ui_.btnSearchBT2Printer->hide();
    ui_.btnSearchBT4Printer->hide();
    ui_.btnSearchNetPrinter->hide();
}

void PortPanel::chooseLastOpenedPorts() {
    const ToolSettings settings;
    for (const PortKind& kind : portKinds()) {
        // Restored for every kind, checked or not, so switching the kind brings up the fields last
        // used with it.
        setPortFieldTexts(*window_, kind, settings.portFieldTexts(kind));
    }
    const PortKind* last = portKindNamed(settings.lastPortKind());
    // isHidden() rather than !isVisible(): the constructor may run before the window is shown,
    // when no child is visible yet. A saved kind that is unknown or hidden in this build leaves
    // the default checked.
    if (last != nullptr && !formWidget(last->radio)->isHidden()) {
        formWidget<QRadioButton>(last->radio)->setChecked(true);
    }
}

void PortPanel::rememberOpenedPort() {
    // Null when no kind was checked as the opening began; the settings then keep the earlier port.
    if (openingKind_ == nullptr) return;
    ToolSettings settings;
    settings.setLastPortKind(openingKind_->name);
    settings.setPortFieldTexts(*openingKind_, openingTexts_);
}

// Works from the session's state alone, so it can be called after any change. Idle shows Open,
// opening shows the label and Cancel, open shows Close and the function tests.
void PortPanel::refreshUI() {
    const bool open = session_.handle() != nullptr;
    const bool opening = session_.isOpening();
    ui_.groupBoxEnumSelectPort->setVisible(!open);
    ui_.btnEnumPort->setVisible(!open);
    ui_.btnOpenPort->setVisible(!open && !opening);
    ui_.labelOpening->setVisible(opening);
    ui_.btnCancelOpen->setVisible(opening);
    ui_.btnClosePort->setVisible(open);
    ui_.btnTestPort->setVisible(false);
    ui_.groupBoxFunctionTest->setVisible(open);
}

// Needs a kind whose list is set, which the callers check, and whose first field is a combo box.
// The present choice goes with the old items.
void PortPanel::refreshList(const PortKind& kind) {
    auto* list = formWidget<QComboBox>(kind.fields.front().widget);
    list->clear();
    list->addItems(kind.list());
}

void PortPanel::refreshLists() {
    for (const PortKind& kind : portKinds()) {
        if (kind.list != nullptr) refreshList(kind);
    }
    // A click does nothing on a disabled button, and a button is disabled while its search runs,
    // so refreshing never starts a second search.
    ui_.btnSearchNetPrinter->click();
    ui_.btnSearchBT2Printer->click();
    ui_.btnSearchBT4Printer->click();
}

bool PortPanel::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees the press before the combo box does, so the list is fresh by the time it
    // drops down.
    if (event->type() == QEvent::MouseButtonPress) {
        for (const PortKind& kind : portKinds()) {
            if (kind.list != nullptr && watched->objectName() == kind.fields.front().widget) {
                refreshList(kind);
            }
        }
    }
    // The base class returns false, which lets the press go on to the combo box.
    return QObject::eventFilter(watched, event);
}

void PortPanel::startNetworkSearch() {
    // StartSearch() checks this too, but by then the count and the status text of the running
    // search would have been reset.
    if (netPrinterDiscoverThread_.isRunning()) return;
    // The typed address stays: the search only adds what it finds.
    const QString typed = ui_.cbxNetPrinterIP->currentText();
    foundPrinters_.clear();
    ui_.labelSearchStatus->setText("Searching the network for printers…");
    netPrinterDiscoverThread_.mode = NetPrinterDiscoverThread::kNarrowTexts;
    StartSearch(netPrinterDiscoverThread_, &netPrinterDiscoverThread_.stopFlag, ui_.cbxNetPrinterIP,
                ui_.btnSearchNetPrinter);
    ui_.cbxNetPrinterIP->setEditText(typed);
}

void PortPanel::onNetPrinterDiscovered(const QString& localIp, const QString& mac,
                                       const QString& ip, const QString& name) {
    // Quoted: the names come from the network, and the quoting escapes their control bytes.
    qDebug() << "Network search found" << name << "at" << ip << "MAC" << mac << "from" << localIp;
    // A set of addresses, so a printer that answers twice counts once.
    foundPrinters_.insert(ip);
    addComboItemIfAbsent(ui_.cbxNetPrinterIP, ip);
    addComboItemIfAbsent(ui_.cbxNetPrinterIP, name);
}

void PortPanel::onNetworkSearchFinished() {
    ui_.btnSearchNetPrinter->setEnabled(true);
    // Not taken from the combo box, which gets both address and name: one named printer can add
    // two items but counts as 1.
    const int found = foundPrinters_.size();
    ui_.labelSearchStatus->setText(found == 0 ? QString("Network search: no printer found.")
                                   : found == 1
                                       ? QString("Network search: 1 printer found.")
                                       : QString("Network search: %1 printers found.").arg(found));
}

// Only fills in the form; nothing opens until openChosenPort() reads it back. The port's kind must
// not be null.
void PortPanel::choose(const CommandLinePort& port) {
    formWidget<QRadioButton>(port.kind->radio)->setChecked(true);
    setPortFieldTexts(*window_, *port.kind, commandLineFieldTexts(port));
}

void PortPanel::openChosenPort() {
    // A second call would overwrite the kind and texts that onPortOpened() is going to save for
    // the open under way.
    if (session_.isOpening()) return;
    const KVIOPortConfiguration port = portConfigurationOf(*window_);
    openingKind_ = checkedPortKind(*window_);
    openingTexts_ = openingKind_ ? portFieldTexts(*window_, *openingKind_) : QStringList();
    ui_.labelOpening->setText(
        openingKind_ ? QString("Opening %1…").arg(portDescription(*openingKind_, openingTexts_))
                     : QString("Opening…"));
    // Before open(), so that a failure reported from within that call would not have its reason
    // wiped.
    showOpenError({});
    session_.open(port);
    refreshUI();
}

void PortPanel::cancelOpening() {
    if (!session_.isOpening()) return;
    session_.abandonOpening();
    // Builds on the label's text: "Opening X…" becomes "Opening X: cancelled." No failed port is
    // set, so Diagnose stays hidden.
    showOpenError(ui_.labelOpening->text().replace("…", ": cancelled."));
    refreshUI();
}

void PortPanel::onPortOpened(const QString& listenedAddress) {
    showOpenError({});
    ui_.lineEditListenedBT2Address->setText(listenedAddress);
    // The one place that saves the port, so a port that failed or was cancelled does not replace
    // the last good one.
    rememberOpenedPort();
    refreshUI();
}

void PortPanel::showOpenError(const QString& reason) {
    ui_.labelOpenError->setText(reason);
    failedPort_.reset();
    ui_.btnDiagnose->hide();
}

void PortPanel::onPortOpenFailed(const QString& reason) {
    // Must run first, because it also resets failedPort_ and hides the Diagnose button, both of
    // which are set below.
    showOpenError(reason);
    // Only the kinds with a port name can be diagnosed: the doctor takes the same names.
    QString notCommandLine;
    if (openingKind_)
        failedPort_ =
            parseCommandLinePort(portDescription(*openingKind_, openingTexts_), &notCommandLine);
    // Stays hidden when no kind was checked or the description does not parse as a command line
    // port.
    ui_.btnDiagnose->setVisible(failedPort_.has_value());
    ui_.lineEditListenedBT2Address->clear();
    refreshUI();
}

void PortPanel::onPortClosed(const QString& reason) {
    // Why the port closed when the operator did not close it, shown beside the choice.
    showOpenError(reason);
    refreshUI();
}

void PortPanel::onDiagnoseClicked() {
    if (!failedPort_) return;
    (new DiagnosisDialog(*failedPort_, window_))->show();
}

void PortPanel::onTestPortClicked() {
    session_.runPortTestLoop(portConfigurationOf(*window_));
}

void PortPanel::onSelectFileClicked() {
    const QString name =
        QFileDialog::getSaveFileName(window_, "Select File", "", "Bin File(*.bin)");
    // Empty when the dialog is cancelled: the earlier file name and the checked kind stay.
    if (name.isEmpty()) return;
    ui_.lineEditFileName->setText(name);
    // Picking a file also selects the file kind, so the next open goes there.
    ui_.rbFile->setChecked(true);
}
