/*
 * Builds the form, creates the panels on it and connects the signals that pass between them; the
 * panels share the form and one PrinterSession. The form is set up before the first panel is made,
 * because each panel is handed it by reference. A window that is closed and then destroyed goes
 * through session_.close(), endSearches() and finish() twice, so each of them must bear a second
 * call.
 */
#include "Widget.h"

#include <QCloseEvent>
#include <QListView>

#include "BuildConfiguration.h"
#include "panels/CataloguePanel.h"
#include "panels/ConsolePanel.h"
#include "panels/ContentTabsPanel.h"
#include "panels/JsonLabelPanel.h"
#include "panels/PortPanel.h"
#include "panels/PrintStatusPanel.h"
#include "panels/PrinterStatePanel.h"
#include "panels/TracePanel.h"
#include "ui_Widget.h"

namespace {
constexpr const char* kComboStyle = " QAbstractItemView::item { min-height: 3em; } ";
}  // namespace

Widget::Widget(QWidget* parent) : QWidget(parent), ui(new Ui::Widget) {
    ui->setupUi(this);
    setUpComboStyles();
    setWindowTitle(QString("Corvanta-V%1.20231007").arg(CORVANTA_VERSION));
    contentTabsPanel_ = std::make_unique<ContentTabsPanel>(*ui, session_, this);
    consolePanel_ = std::make_unique<ConsolePanel>(*ui, session_, this);
    cataloguePanel_ = std::make_unique<CataloguePanel>(*ui, session_);
    jsonLabelPanel_ = std::make_unique<JsonLabelPanel>(*ui, session_);
    printStatusPanel_ = std::make_unique<PrintStatusPanel>(*ui, session_);
    // Connected here because both ends must exist first; the same holds for the two connections
    // below, so moving a panel's creation means checking the connections that use it.
    connect(contentTabsPanel_.get(), &ContentTabsPanel::contentRefused, printStatusPanel_.get(),
            &PrintStatusPanel::showNotSent);
    printerStatePanel_ = std::make_unique<PrinterStatePanel>(*ui, session_);
    tracePanel_ = std::make_unique<TracePanel>(*ui, session_, this);
    // The status row takes its automatic status blocks from the trace's reader of answers.
    connect(tracePanel_.get(), &TracePanel::automaticStatusRead, &printerStatePanel_->watch(),
            &StatusWatch::onAutomaticStatusRead);
    connect(&printerStatePanel_->followUp(), &PrintedFollowUp::heldJobPrinted,
            printStatusPanel_.get(), &PrintStatusPanel::showHeldJobPrinted);
    portPanel_ = std::make_unique<PortPanel>(*ui, session_, this);
    applyTabConfiguration();
}

Widget::~Widget() {
    // The searches end and the port closes (its callbacks with it) while every panel is there.
    portPanel_->endSearches();
    session_.close();
    consolePanel_->finish();
    // Frees only the struct of pointers; the widgets are children of this window and go with the
    // QWidget base. The panels are members, destroyed after this body, so their destructors must
    // not use the form.
    delete ui;
}

qint64 Widget::receivedByteCount() const {
    return consolePanel_->receivedByteCount();
}

bool Widget::isSearchingNetwork() const {
    // The null check covers a call made while the constructor is still running, as portPanel_ is
    // the last panel created.
    return portPanel_ && portPanel_->isSearchingNetwork();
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
        // The item height in the style sheet takes effect on a plain QListView, not on the popup a
        // combo box has by default. The combo box owns the view.
        combo->setView(new QListView(combo));
        combo->setStyleSheet(kComboStyle);
    }
    ui->listWidgetFunctionTest->setStyleSheet(kComboStyle);
    ui->listWidgetDetailTest->setStyleSheet(kComboStyle);
}

void Widget::applyTabConfiguration() {
    for (QGroupBox* box :
         {ui->groupBoxEnumSelectPort, ui->groupBoxOpenClosePort, ui->groupBoxFunctionTest}) {
        box->setTitle(QString());
        box->setStyleSheet(" QGroupBox { margin: 0px; border: none; }; ");
    }
    ui->tabWidgetContent->setStyleSheet(" QTabBar::tab { min-height: 3em; }; ");

    const QString enabledTabs = ENABLED_TABS;
    const QString defaultTab = DEFAULT_TAB;
    // The brackets are part of the tag and keep one name from matching inside another: "[Barcode]"
    // is not found in "[BarcodeLabel]", while a bare "Barcode" would be.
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
            // removeTab() takes the page out of the tab bar without deleting it, so the form's
            // pointers to its widgets stay valid for the panels.
            ui->tabWidgetContent->removeTab(ui->tabWidgetContent->indexOf(tab.page));
        }
    }
    // A second pass, since removing tabs can change the current one. If several tags match, the
    // last in table order wins; a page already removed is not selected.
    for (const auto& tab : tabs) {
        if (defaultTab.contains(tab.tag)) ui->tabWidgetContent->setCurrentWidget(tab.page);
    }
}

void Widget::closeEvent(QCloseEvent* event) {
    consolePanel_->saveSettings();
    // Whatever runs or waits ends now; a write blocked on a silent printer ends with the port.
    session_.close();
    portPanel_->endSearches();
    // Bytes received in the last moments are saved too.
    consolePanel_->finish();
    event->accept();
}
