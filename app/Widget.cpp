#include "Widget.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>

#include "BuildConfiguration.h"
#include "PortChoice.h"
#include "PrintOutcome.h"
#include "console/FileSending.h"
#include "console/ReceiveDisplay.h"
#include "tabs/BarcodeTab.h"
#include "tabs/ImagePreparation.h"
#include "tabs/ImageTab.h"
#include "tabs/JsonSample.h"
#include "tabs/LabelProgram.h"
#include "tabs/QRCodeTab.h"
#include "tabs/TextTab.h"
#include "ui_Widget.h"

namespace {

constexpr const char* kComboStyle = " QAbstractItemView::item { min-height: 3em; } ";
// Qt reads the patterns case by case; printers' tools often save upper-case extensions.
constexpr int kSaveBatchMs = 100;
constexpr const char* kCommandFileFilter = "Cmd Files (*.bin *.prn *.txt);;All Files (*)";
constexpr const char* kImageFilter =
    "Image File(*.bmp *.jpg *.jpeg *.png *.BMP *.JPG *.JPEG *.PNG)";

// The user's desktop folder when there is one, otherwise the home folder.
QString DesktopDirectory() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QDir(desktop).exists() ? desktop : QDir::homePath();
}

void OnBytesRead(const unsigned char* bytes, int count, void* user) {
    emit static_cast<Widget*>(user)->signalForBytesReadedEvent(
        QByteArray(reinterpret_cast<const char*>(bytes), count));
}

void OnPortClosed(void* user) {
    qDebug() << "onPortClosed";
    emit static_cast<Widget*>(user)->onPortClosedSignal();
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

Widget::Widget(QWidget* parent)
    : QWidget(parent),
      ui(new Ui::Widget),
      barcodeTypeNames(::barcodeTypeNames()),
      barcodeSamples(::barcodeSamples()),
      functionTestCategories(testCategories(functionTestCatalogue())) {
    ui->setupUi(this);
    setUpComboStyles();
    fillSerialParameters();
    ui->lineEditFileName->setText(DesktopDirectory() + "/data.bin");
    fillContentLists();
    setWindowTitle("Corvanta-V1.0.8.20231007");

    qRegisterMetaType<KVIOPortConfiguration>("KVIOPortConfiguration");
    connect(this, &Widget::onPortClosedSignal, this, &Widget::on_btnClosePort_clicked);
    connect(this, &Widget::signalForBytesReadedEvent, this, &Widget::onBytesReaded);
    connect(saveFileWorkController.saveObject(), &SaveFileWorkObject::onSaveDataFinished, this,
            &Widget::onSaveDataFinished);
    connect(&netPrinterDiscoverThread, &NetPrinterDiscoverThread::netPrinterDiscovered, this,
            &Widget::netPrinterDiscovered);
    connect(&netPrinterDiscoverThread, &QThread::finished, this,
            &Widget::onNetPrinterDiscoverThreadFinished);
    connect(&bleDeviceDiscoverThread, &BleDeviceDiscoverThread::bleDeviceDiscovered, this,
            &Widget::bleDeviceDiscovered);
    connect(&bleDeviceDiscoverThread, &QThread::finished, this,
            &Widget::onBleDeviceDiscoverThreadFinished);
    connect(&btDeviceDiscoverThread, &BtDeviceDiscoverThread::btDeviceDiscovered, this,
            &Widget::btDeviceDiscovered);
    connect(&btDeviceDiscoverThread, &QThread::finished, this,
            &Widget::onBtDeviceDiscoverThreadFinished);
    connect(controller.worker(), &Worker::doOpenPortFinished, this, &Widget::doOpenPortFinished);
    connect(controller.worker(), &Worker::openErrorText, ui->labelOpenError, &QLabel::setText);

    for (QComboBox* combo :
         {ui->cbxComPort, ui->cbxLptPort, ui->cbxUsbPort, ui->cbxDriverPort, ui->cbxUsbVidPid}) {
        combo->installEventFilter(this);
    }
    ui->btnEnumPort->click();
    applyBuildConfiguration();
    refreshUI();
    loadSettings();
    startSaveFileTimer();
}

Widget::~Widget() {
    // A search still running when the window closes (the start-up search lasts seconds) is
    // stopped and waited for: a QThread destroyed while it runs ends the program.
    StopThread(&netPrinterDiscoverThread.stopFlag);
    StopThread(&bleDeviceDiscoverThread.stopFlag);
    StopThread(&btDeviceDiscoverThread.stopFlag);
    netPrinterDiscoverThread.wait();
    bleDeviceDiscoverThread.wait();
    btDeviceDiscoverThread.wait();
    // No reader thread may signal a window that is gone.
    Port_Close(printerHandle);
    printerHandle = nullptr;
    handOverPendingBytes();
    delete ui;
}

void Widget::setUpComboStyles() {
    for (QComboBox* combo : {ui->cbxDriverPort,
                             ui->cbxNetPrinterIP,
                             ui->cbxComPort,
                             ui->cbxComBaudrate,
                             ui->cbxComDatabits,
                             ui->cbxComParity,
                             ui->cbxComStopbits,
                             ui->cbxComFlowControl,
                             ui->cbxUsbPort,
                             ui->cbxUsbVidPid,
                             ui->cbxBt2Address,
                             ui->cbxBt4Address,
                             ui->cbxLptPort,
                             ui->cbxBarcodeUnitWidth,
                             ui->cbxBarcodeType,
                             ui->cbxQRCodeUnitWidth,
                             ui->cbxQRCodeErrorCorrectionLevel,
                             ui->cbxImageBinarizationMethod,
                             ui->cbxImageCmdConversionMethod,
                             ui->cbxJsonSample}) {
        combo->setView(new QListView(combo));
        combo->setStyleSheet(kComboStyle);
    }
    ui->listWidgetFunctionTest->setStyleSheet(kComboStyle);
    ui->listWidgetDetailTest->setStyleSheet(kComboStyle);
}

void Widget::fillSerialParameters() {
    ui->cbxComBaudrate->addItems({"1200", "2400", "4800", "9600", "19200", "38400", "57600",
                                  "115200", "230400", "256000", "500000", "750000", "1125000",
                                  "1500000"});
    ui->cbxComBaudrate->setCurrentIndex(7);
    ui->cbxComDatabits->addItems({"4", "5", "6", "7", "8"});
    ui->cbxComDatabits->setCurrentIndex(4);
    ui->cbxComParity->addItems(
        {"NOPARITY", "ODDPARITY", "EVENPARITY", "MARKPARITY", "SPACEPARITY"});
    ui->cbxComStopbits->addItems({"ONESTOPBITS", "ONE5STOPBITS", "TWOSTOPBITS"});
    ui->cbxComFlowControl->addItems(
        {"No FlowControl", "Xon/Xoff FlowControl", "Hardware FlowControl"});
    // Three well-known receipt printers until the USB list is read.
    ui->cbxUsbVidPid->addItems({"0x04B8,0x0202", "0x0519,0x2013", "0x0FE6,0x811E"});
}

void Widget::fillContentLists() {
    for (const TestCategory& category : functionTestCategories) {
        ui->listWidgetFunctionTest->addItem(category.name);
    }
    ui->cbxBarcodeType->addItems(barcodeTypeNames);
    ui->lineEditBarcode->setText(barcodeSamples.value(ui->cbxBarcodeType->currentIndex()));
    ui->cbxBarcodeUnitWidth->addItems({"1", "2", "3", "4", "5", "6"});
    ui->cbxBarcodeUnitWidth->setCurrentIndex(1);
    ui->cbxQRCodeUnitWidth->addItems({"1", "2", "3", "4", "5", "6", "7", "8"});
    ui->cbxQRCodeUnitWidth->setCurrentIndex(7);
    ui->cbxQRCodeErrorCorrectionLevel->addItems({"L", "M", "Q", "H"});
    ui->cbxImageBinarizationMethod->addItems({"Dithering", "Thresholding", "ErrorDiffusion"});
    ui->cbxImageBinarizationMethod->setCurrentIndex(1);
    ui->cbxImageCmdConversionMethod->addItems(
        {"StandardRasterCmd", "CompressRasterCmd1", "CompressRasterCmd2", "LabelRasterCmd"});
    ui->lineEditImageFile->setText(":/RasterImage/blackwhite.png");
    ui->lineEditImagePrintWidth->setText("384");
    ui->lineEditImagePrintHeight->setText("558");
    ui->btnCaculateCompressionRatio->hide();
    ui->lineEditUserKanjiImage->setText(":/UserKanji24x24/3.bmp");
    ui->cbxJsonSample->setMinimumHeight(28);
    ui->btnPrintJsonSample->setMinimumHeight(30);
    ui->plainTextEditJsonSample->setLineWrapMode(QPlainTextEdit::NoWrap);
    ui->plainTextEditJsonSample->setTabStopDistance(20);
    ui->cbxJsonSample->addItem("JsonSample1");
    ui->plainTextEditQRCode->setPlainText(
        "0123456789\nabcdefghijklmnopqrstuvwxyz\nABCDEFGHIJKLMNOPQRSTUVWXYZ");
    // One paragraph per line of the sample text, in SimSun at 16 pt.
    const QStringList sampleLines = {"0123456789",
                                     "abcdefghijklmnopqrstuvwxyz",
                                     "ABCDEFGHIJKLMNOPQRSTUVWXYZ",
                                     "ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ",
                                     "αβγδεζηθικλμνξοπρστυφχψω",
                                     "АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ",
                                     "абвгдеёжзийклмнопрстуфхцчшщъыьэюя",
                                     "あいうえおかきくけこさしすせそ",
                                     "アイウエオカキクケコサシスセソ",
                                     "一二三四五六七八九十",
                                     "안녕하세요, 프린터 테스트입니다.",
                                     ""};
    QString html;
    for (const QString& line : sampleLines) {
        html +=
            "<p style=\"font-family:'SimSun'; font-size:16pt\">" + line.toHtmlEscaped() + "</p>";
    }
    ui->textEdit->setHtml(html);

    for (QAbstractButton* b : {static_cast<QAbstractButton*>(ui->radioButtonHexSend),
                               static_cast<QAbstractButton*>(ui->radioButtonAsciiSend),
                               static_cast<QAbstractButton*>(ui->radioButtonGbkSend),
                               static_cast<QAbstractButton*>(ui->radioButtonUtf8Send),
                               static_cast<QAbstractButton*>(ui->radioButtonDecSend)}) {
        sendModeGroup.addButton(b);
    }
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(ui->radioButtonHexRecv),
                               static_cast<QAbstractButton*>(ui->radioButtonAsciiRecv),
                               static_cast<QAbstractButton*>(ui->radioButtonGbkRecv),
                               static_cast<QAbstractButton*>(ui->radioButtonUtf8Recv)}) {
        recvModeGroup.addButton(b);
    }
    ui->radioButtonHexSend->setChecked(true);
    ui->radioButtonHexRecv->setChecked(true);
    ui->plainTextEditRecvCmd->setMinimumHeight(22);
    ui->plainTextEditSendCmd->setMinimumHeight(22);
    ui->comboBoxDisplayCache->addItems({"No Limit", "4K"});
    ui->comboBoxDisplayCache->setCurrentIndex(1);
}

void Widget::applyBuildConfiguration() {
    const QString enabledKinds = ENABLED_PORT_KINDS;
    const QString defaultKind = DEFAULT_PORT_KIND;
    const struct {
        const char* tag;
        QRadioButton* radio;
        QList<QWidget*> controls;
    } kinds[] = {
        {"[PRN]", ui->rbDriver, {ui->cbxDriverPort}},
        {"[TCP]", ui->rbTcp, {ui->cbxNetPrinterIP, ui->lineEditTcpPort, ui->btnSearchNetPrinter}},
        {"[COM]",
         ui->rbCom,
         {ui->cbxComPort, ui->cbxComBaudrate, ui->cbxComDatabits, ui->cbxComParity,
          ui->cbxComStopbits, ui->cbxComFlowControl}},
        {"[USB]", ui->rbUsb, {ui->cbxUsbPort}},
        {"[USBVIDPID]", ui->rbUsbVidPid, {ui->cbxUsbVidPid}},
        {"[LPT]", ui->rbLpt, {ui->cbxLptPort}},
        {"[BT2]",
         ui->rbBt2,
         {ui->cbxBt2Address, ui->btnSearchBT2Printer, ui->rbListenBt2,
          ui->lineEditListenedBT2Address}},
        {"[BT4]", ui->rbBt4, {ui->chkBt4HighSpeed, ui->cbxBt4Address, ui->btnSearchBT4Printer}},
        {"[FILE]", ui->rbFile, {ui->lineEditFileName, ui->btnSelectFile}},
    };
    for (const auto& kind : kinds) {
        const bool enabled = enabledKinds.contains(kind.tag);
        kind.radio->setVisible(enabled);
        for (QWidget* control : kind.controls) control->setVisible(enabled);
        if (defaultKind.contains(kind.tag)) kind.radio->setChecked(true);
    }
    ui->btnSearchBT2Printer->hide();
    ui->btnSearchBT4Printer->hide();
    ui->btnSearchNetPrinter->hide();
    for (QGroupBox* box :
         {ui->groupBoxEnumSelectPort, ui->groupBoxOpenClosePort, ui->groupBoxFunctionTest}) {
        box->setTitle(QString());
        box->setStyleSheet(" QGroupBox { margin: 0px; border: none; }; ");
    }
    ui->tabWidgetContent->setStyleSheet(" QTabBar::tab { min-height: 3em; }; ");

    const QString enabledTabs = ENABLED_TABS;
    const QString defaultTab = DEFAULT_TAB;
    const struct {
        const char* tag;
        QWidget* page;
    } tabs[] = {
        {"[Normal]", ui->tabContentNormal},   {"[Text]", ui->tabContentText},
        {"[Barcode]", ui->tabContentBarcode}, {"[QRCode]", ui->tabContentQRCode},
        {"[Image]", ui->tabContentImage},     {"[Json]", ui->tabContentJson},
        {"[Cmd]", ui->tabContentCmd},         {"[BarcodeLabel]", ui->tabContentBarcodeLabel}};
    for (const auto& tab : tabs) {
        if (!enabledTabs.contains(tab.tag)) {
            ui->tabWidgetContent->removeTab(ui->tabWidgetContent->indexOf(tab.page));
        }
    }
    for (const auto& tab : tabs) {
        if (defaultTab.contains(tab.tag)) ui->tabWidgetContent->setCurrentWidget(tab.page);
    }
}

void Widget::refreshUI() {
    const bool open = printerHandle != nullptr;
    ui->groupBoxEnumSelectPort->setVisible(!open);
    ui->btnEnumPort->setVisible(!open);
    ui->btnOpenPort->setVisible(!open);
    ui->btnClosePort->setVisible(open);
    ui->btnTestPort->setVisible(false);
    ui->groupBoxFunctionTest->setVisible(open);
}

void Widget::refreshComPortList() {
    ui->cbxComPort->clear();
    ui->cbxComPort->addItems(serialPortNames());
}

void Widget::refreshLptPortList() {
    ui->cbxLptPort->clear();
    ui->cbxLptPort->addItems(parallelPortNames());
}

void Widget::refreshPrnPortList() {
    ui->cbxDriverPort->clear();
    ui->cbxDriverPort->addItems(printerQueueNames());
}

void Widget::refreshUsbPortList() {
    ui->cbxUsbPort->clear();
    ui->cbxUsbPort->addItems(usbPrinterNames());
}

void Widget::refreshUsbVidPidList() {
    ui->cbxUsbVidPid->clear();
    ui->cbxUsbVidPid->addItems(usbPrinterIds());
}

void Widget::on_btnEnumPort_clicked() {
    refreshComPortList();
    refreshUsbPortList();
    refreshLptPortList();
    refreshPrnPortList();
    refreshUsbVidPidList();
    ui->btnSearchNetPrinter->click();
    ui->btnSearchBT2Printer->click();
    ui->btnSearchBT4Printer->click();
}

bool Widget::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        if (watched == ui->cbxComPort) refreshComPortList();
        if (watched == ui->cbxUsbPort) refreshUsbPortList();
        if (watched == ui->cbxLptPort) refreshLptPortList();
        if (watched == ui->cbxDriverPort) refreshPrnPortList();
        if (watched == ui->cbxUsbVidPid) refreshUsbVidPidList();
    }
    return QWidget::eventFilter(watched, event);
}

void Widget::on_btnOpenPort_clicked() {
    const KVIOPortConfiguration port = portConfigurationOf(*ui);
    setEnabled(false);
    emit controller.doOpenPort(port);
}

void Widget::doOpenPortFinished(void* handle, QString text) {
    printerHandle = static_cast<KVPrinterHandle*>(handle);
    ui->lineEditListenedBT2Address->setText(text);
    Port_SetReadCallback(printerHandle, OnBytesRead, this);
    Port_SetClosedCallback(printerHandle, OnPortClosed, this);
    setEnabled(true);
    refreshUI();
}

void Widget::on_btnClosePort_clicked() {
    Port_Close(printerHandle);
    printerHandle = nullptr;
    handOverPendingBytes();
    refreshUI();
}

void Widget::on_btnSelectFile_clicked() {
    const QString name = QFileDialog::getSaveFileName(this, "Select File", "", "Bin File(*.bin)");
    if (name.isEmpty()) return;
    ui->lineEditFileName->setText(name);
    ui->rbFile->setChecked(true);
}

void Widget::on_btnTestPort_clicked() {
    for (int index = 0; index < 520; ++index) {
        qDebug().noquote() << QString::asprintf("TestPort %d\r\n", index);
        on_btnOpenPort_clicked();
        while (!isEnabled()) QCoreApplication::processEvents();
        const int status = Pos_QueryPrinterStatus(printerHandle, 3000);
        const QByteArray line = QString::asprintf("CheckIndex: %d Status: %08X\r\n", index,
                                                  static_cast<unsigned int>(status))
                                    .toLatin1();
        Port_Write(printerHandle, reinterpret_cast<const unsigned char*>(line.constData()),
                   line.size(), 1000);
        Port_Close(printerHandle);
        printerHandle = nullptr;
        refreshUI();
    }
}

void Widget::on_btnSearchNetPrinter_clicked() {
    netPrinterDiscoverThread.mode = NetPrinterDiscoverThread::kNarrowTexts;
    StartSearch(netPrinterDiscoverThread, &netPrinterDiscoverThread.stopFlag, ui->cbxNetPrinterIP,
                ui->btnSearchNetPrinter);
}

void Widget::onNetPrinterDiscoverThreadFinished() {
    ui->btnSearchNetPrinter->setEnabled(true);
}

void Widget::netPrinterDiscovered(QString local_ip, QString discovered_mac, QString discovered_ip,
                                  QString discovered_name) {
    qDebug() << local_ip << discovered_mac << discovered_ip << discovered_name;
    addComboItemIfAbsent(ui->cbxNetPrinterIP, discovered_ip);
    addComboItemIfAbsent(ui->cbxNetPrinterIP, discovered_name);
}

void Widget::on_btnSearchBT4Printer_clicked() {
    StartSearch(bleDeviceDiscoverThread, &bleDeviceDiscoverThread.stopFlag, ui->cbxBt4Address,
                ui->btnSearchBT4Printer);
}

void Widget::onBleDeviceDiscoverThreadFinished() {
    ui->btnSearchBT4Printer->setEnabled(true);
}

void Widget::bleDeviceDiscovered(QString device_name, QString device_address) {
    qDebug() << device_name << device_address;
    addComboItemIfAbsent(ui->cbxBt4Address, device_address);
}

void Widget::on_btnSearchBT2Printer_clicked() {
    StartSearch(btDeviceDiscoverThread, &btDeviceDiscoverThread.stopFlag, ui->cbxBt2Address,
                ui->btnSearchBT2Printer);
}

void Widget::onBtDeviceDiscoverThreadFinished() {
    ui->btnSearchBT2Printer->setEnabled(true);
}

void Widget::btDeviceDiscovered(QString device_name, QString device_address) {
    qDebug() << device_name << device_address;
    addComboItemIfAbsent(ui->cbxBt2Address, device_address);
}

void Widget::loadSettings() {
    QSettings settings("Orvek", "Corvanta");
    ui->checkBoxSaveRecv->setChecked(settings.value("SaveRecv", false).toBool());
    ui->lineEditRecvSavePath->setText(
        settings.value("RecvSavePath", DesktopDirectory() + "/recv.bin").toString());
    const auto files = fileSlotPaths();
    for (size_t i = 0; i < files.size(); ++i) {
        files[i]->setText(settings.value(QString("lineEditFile%1").arg(i + 1), "").toString());
    }
}

void Widget::saveSettings() {
    QSettings settings("Orvek", "Corvanta");
    settings.setValue("SaveRecv", ui->checkBoxSaveRecv->isChecked());
    settings.setValue("RecvSavePath", ui->lineEditRecvSavePath->text().trimmed());
    const auto files = fileSlotPaths();
    for (size_t i = 0; i < files.size(); ++i) {
        settings.setValue(QString("lineEditFile%1").arg(i + 1), files[i]->text().trimmed());
    }
}

void Widget::closeEvent(QCloseEvent* event) {
    saveSettings();
    stopSaveFileTimer();
    StopThread(&netPrinterDiscoverThread.stopFlag);
    StopThread(&bleDeviceDiscoverThread.stopFlag);
    StopThread(&btDeviceDiscoverThread.stopFlag);
    Port_Close(printerHandle);
    printerHandle = nullptr;
    // Bytes received in the last moments are saved too.
    handOverPendingBytes();
    refreshUI();
    netPrinterDiscoverThread.wait();
    bleDeviceDiscoverThread.wait();
    btDeviceDiscoverThread.wait();
    event->accept();
}

void Widget::on_btnPrintText_clicked() {
    TextPrintForm form;
    form.plainText = ui->textEdit->toPlainText();
    form.alignRight = ui->rbTextAlignmentRight->isChecked();
    form.alignCenter = ui->rbTextAlignmentCenter->isChecked();
    form.cutPaper = ui->checkBoxTextPrintOptionCutPaper->isChecked();
    endPrintAction(printerHandle, printTextBlock(printerHandle, form));
}

void Widget::alignTextPreview(Qt::Alignment alignment) {
    ui->textEdit->selectAll();
    ui->textEdit->setAlignment(alignment);
}

void Widget::on_rbTextAlignmentLeft_clicked() {
    alignTextPreview(Qt::AlignLeft);
}

void Widget::on_rbTextAlignmentCenter_clicked() {
    alignTextPreview(Qt::AlignCenter);
}

void Widget::on_rbTextAlignmentRight_clicked() {
    alignTextPreview(Qt::AlignRight);
}

void Widget::on_cbxBarcodeType_currentIndexChanged(int index) {
    ui->lineEditBarcode->setText(barcodeSamples.value(index));
}

void Widget::on_btnPrintBarcode_clicked() {
    endPrintAction(printerHandle, printBarcode(printerHandle, ui->cbxBarcodeType->currentIndex(),
                                               ui->cbxBarcodeUnitWidth->currentText().toInt(),
                                               ui->lineEditBarcode->text().toUtf8()));
}

void Widget::on_btnPrintQRCode_clicked() {
    endPrintAction(printerHandle, printQRCode(printerHandle, ui->cbxQRCodeUnitWidth->currentIndex(),
                                              ui->cbxQRCodeErrorCorrectionLevel->currentIndex(),
                                              ui->plainTextEditQRCode->toPlainText().toUtf8()));
}

void Widget::on_btnSelectImageFile_clicked() {
    const QString path = QFileDialog::getOpenFileName(this, "Select Image", "", kImageFilter);
    if (path.isEmpty()) return;
    ui->lineEditImageFile->setText(path);
    const QSize size = proposedPrintSize(QImage(path).size());
    ui->lineEditImagePrintWidth->setText(QString::number(size.width()));
    ui->lineEditImagePrintHeight->setText(QString::number(size.height()));
}

QImage Widget::preparedImage() {
    const QImage picture(ui->lineEditImageFile->text());
    const int width = ui->lineEditImagePrintWidth->text().toInt();
    const int height = ui->lineEditImagePrintHeight->text().toInt();
    if (picture.isNull() || width <= 0 || height <= 0) return QImage();
    const QString refusal = printSizeRefusal(width, height);
    if (!refusal.isEmpty()) {
        showWarning(refusal);
        return QImage();
    }
    return preparedGreyImage(picture, width, height);
}

void Widget::on_btnPrintImage_clicked() {
    const QImage grey = preparedImage();
    if (grey.isNull()) return;
    ImagePrintForm form;
    form.method = ui->cbxImageBinarizationMethod->currentIndex();
    form.commandForm = ui->cbxImageCmdConversionMethod->currentIndex();
    form.bankHeight = ui->lineEditImagePrintBankHeight->text().toInt();
    endPrintAction(printerHandle, printImage(printerHandle, grey, form));
}

void Widget::on_btnCaculateCompressionRatio_clicked() {
    const QImage grey = preparedImage();
    if (grey.isNull()) return;
    const CompressionSizes sizes =
        measureCompression(grey, ui->cbxImageBinarizationMethod->currentIndex(),
                           ui->lineEditImagePrintBankHeight->text().toInt());
    QMessageBox::information(nullptr, "", compressionRatioText(sizes), QMessageBox::Ok);
}

void Widget::on_btnSelectUserKanjiImage_clicked() {
    const QString path = QFileDialog::getOpenFileName(this, "Select Image", "", kImageFilter);
    if (!path.isEmpty()) ui->lineEditUserKanjiImage->setText(path);
}

std::optional<UserKanjiCode> Widget::userKanjiCode() {
    const QString text = ui->lineEditImageKanjiCode->text();
    const auto code = parseUserKanjiCode(text);
    if (!code) {
        showWarning(QString("The character code \"%1\" is not a hexadecimal number of at most "
                            "two bytes, such as 0xFEA1.")
                        .arg(text));
    }
    return code;
}

void Widget::on_btnSetUserKanjiImage_clicked() {
    const QImage picture(ui->lineEditUserKanjiImage->text());
    if (picture.isNull()) return;
    const auto code = userKanjiCode();
    if (!code) return;
    endPrintAction(printerHandle, defineUserKanji(printerHandle, *code, userKanjiGlyph(picture)));
}

void Widget::on_btnPrintUserKanjiImage_clicked() {
    const auto code = userKanjiCode();
    if (!code) return;
    endPrintAction(printerHandle, printUserKanji(printerHandle, *code));
}

void Widget::startSaveFileTimer() {
    saveFileTimerConnection =
        connect(&saveFileTimer, &QTimer::timeout, this, &Widget::onSaveFileTimerTriggered);
    saveFileTimer.setInterval(kSaveBatchMs);
    saveFileTimer.start();
}

void Widget::stopSaveFileTimer() {
    disconnect(saveFileTimerConnection);
    saveFileTimer.stop();
}

void Widget::onSaveFileTimerTriggered() {
    if (!ui->checkBoxSaveRecv->isChecked()) return;
    handOverPendingBytes();
}

void Widget::handOverPendingBytes() {
    if (pendingRecvBytes.isEmpty()) return;
    emit saveFileWorkController.doSaveData(ui->lineEditRecvSavePath->text(), pendingRecvBytes, 0);
    pendingRecvBytes.clear();
}

void Widget::onSaveDataFinished(QString, QByteArray data, qint64, bool result) {
    (result ? savedBytes : failedBytes) += data.size();
    QString text = "Saved Bytes: 0x" + QString::number(savedBytes, 16);
    if (failedBytes != 0) text += "Save Failed: 0x" + QString::number(failedBytes, 16);
    ui->labelSaveInfo->setText(text);
}

ReceiveNotation Widget::receiveNotation() const {
    if (ui->radioButtonHexRecv->isChecked()) return ReceiveNotation::Hex;
    if (ui->radioButtonUtf8Recv->isChecked()) return ReceiveNotation::Utf8;
    if (ui->radioButtonGbkRecv->isChecked()) return ReceiveNotation::Gbk;
    return ReceiveNotation::Ascii;
}

void Widget::onBytesReaded(QByteArray bytes) {
    receivedBytes += bytes.size();
    const int limit =
        ui->comboBoxDisplayCache->currentIndex() == 0 ? kNoDisplayLimit : kDisplayCacheLimit;
    showReceivedText(ui->plainTextEditRecvCmd, receiveRenderer.render(bytes, receiveNotation()),
                     limit);
    if (ui->checkBoxSaveRecv->isChecked()) pendingRecvBytes += bytes;
    // The console shows what arrives, so the port's own copy of these bytes is taken out;
    // only what is there, without waiting.
    if (ui->tabWidgetContent->currentWidget() == ui->tabContentCmd) {
        Port_Skip(printerHandle, static_cast<unsigned int>(bytes.size()));
    }
}

void Widget::on_tabWidgetContent_currentChanged(int) {
    if (ui->tabWidgetContent->currentWidget() == ui->tabContentCmd) {
        Port_SkipAvailable(printerHandle);
    }
}

SendNotation Widget::sendNotation() const {
    if (ui->radioButtonHexSend->isChecked()) return SendNotation::Hex;
    if (ui->radioButtonDecSend->isChecked()) return SendNotation::Dec;
    if (ui->radioButtonUtf8Send->isChecked()) return SendNotation::Utf8;
    if (ui->radioButtonGbkSend->isChecked()) return SendNotation::Gbk;
    return SendNotation::Ascii;
}

void Widget::sendRaw(const QByteArray& bytes, bool flush) {
    const PrintOutcome outcome = writeRaw(printerHandle, bytes, kRawWriteTimeoutMs);
    if (flush) {
        endPrintAction(printerHandle, outcome);
    } else if (!outcome.succeeded()) {
        showWarning("Write failed");
    }
}

void Widget::on_btnSendCmd_clicked() {
    const SendNotation notation = sendNotation();
    // Decimal lists go out without the flush.
    sendRaw(commandBytes(ui->plainTextEditSendCmd->toPlainText(), notation),
            notation != SendNotation::Dec);
}

void Widget::on_btnSelectRecvSavePath_clicked() {
    const QString name =
        QFileDialog::getSaveFileName(this, "", ui->lineEditRecvSavePath->text(), "");
    if (!name.isEmpty()) ui->lineEditRecvSavePath->setText(name);
}

std::array<QLineEdit*, 5> Widget::fileSlotPaths() const {
    return {ui->lineEditFile1, ui->lineEditFile2, ui->lineEditFile3, ui->lineEditFile4,
            ui->lineEditFile5};
}

void Widget::selectFileForSlot(int slot) {
    QLineEdit* path = fileSlotPaths()[static_cast<size_t>(slot)];
    const QString name =
        QFileDialog::getOpenFileName(this, "Select File", path->text(), kCommandFileFilter);
    if (!name.isEmpty()) path->setText(name);
}

void Widget::sendFileOfSlot(int slot) {
    sendFileRaw(printerHandle, fileSlotPaths()[static_cast<size_t>(slot)]->text());
}

void Widget::on_btnSelectFile1_clicked() {
    selectFileForSlot(0);
}
void Widget::on_btnSelectFile2_clicked() {
    selectFileForSlot(1);
}
void Widget::on_btnSelectFile3_clicked() {
    selectFileForSlot(2);
}
void Widget::on_btnSelectFile4_clicked() {
    selectFileForSlot(3);
}
void Widget::on_btnSelectFile5_clicked() {
    selectFileForSlot(4);
}
void Widget::on_btnSendFile1_clicked() {
    sendFileOfSlot(0);
}
void Widget::on_btnSendFile2_clicked() {
    sendFileOfSlot(1);
}
void Widget::on_btnSendFile3_clicked() {
    sendFileOfSlot(2);
}
void Widget::on_btnSendFile4_clicked() {
    sendFileOfSlot(3);
}
void Widget::on_btnSendFile5_clicked() {
    sendFileOfSlot(4);
}

void Widget::on_listWidgetFunctionTest_itemClicked(QListWidgetItem* item) {
    ui->listWidgetDetailTest->clear();
    const int row = ui->listWidgetFunctionTest->row(item);
    if (row < 0 || row >= functionTestCategories.size()) return;
    const TestCategory& category = functionTestCategories[row];
    if (category.items.size() == 1) {
        category.functions.value(category.items.first())(printerHandle);
        return;
    }
    ui->listWidgetDetailTest->addItems(category.items);
}

void Widget::on_listWidgetDetailTest_itemClicked(QListWidgetItem* item) {
    const int row = ui->listWidgetFunctionTest->currentRow();
    if (row < 0 || row >= functionTestCategories.size()) return;
    // The current row can have moved (arrow keys) without the items being listed anew: an item
    // that is not in that category runs nothing.
    const TestFunction test = functionTestCategories[row].functions.value(item->text());
    if (test) test(printerHandle);
}

void Widget::on_cbxJsonSample_currentIndexChanged(int index) {
    if (index != 0) return;
    if (const auto sample = jsonSampleText()) ui->plainTextEditJsonSample->setPlainText(*sample);
}

void Widget::on_btnPrintJsonSample_clicked() {
    endPrintAction(printerHandle,
                   writeRaw(printerHandle, ui->plainTextEditJsonSample->toPlainText().toUtf8(),
                            kRawWriteTimeoutMs));
}

void Widget::on_btnBarcodeLabelTabPrintBarcode_clicked() {
    LabelProgramForm form;
    form.paperWidth = ui->lineEditBarcodeLabelTabPaperWidth->text().toLongLong();
    form.paperHeight = ui->lineEditBarcodeLabelTabPaperHeight->text().toLongLong();
    form.countPerRow = ui->lineEditBarcodeLabelTabBarcodeCountPerRow->text().toLongLong();
    form.interval = ui->lineEditBarcodeLabelTabBarcodeInterval->text().toLongLong();
    form.content = ui->lineEditBarcodeLabelTabBarcodeContent->text().toUtf8();
    form.rowCount = ui->lineEditBarcodeLabelTabBarcodeCount->text().toLongLong();
    const auto program = composeLabelProgram(form);
    if (const auto* refusal = std::get_if<QString>(&program)) {
        showWarning(*refusal);
        return;
    }
    endPrintAction(printerHandle,
                   writeRaw(printerHandle, std::get<QByteArray>(program), kRawWriteTimeoutMs));
}
