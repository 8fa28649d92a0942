#pragma once

#include <QWidget>
#include <memory>

#include "kvsdk.h"
#include "session/PrinterSession.h"

namespace Ui {
class Widget;
}
class PortPanel;
class ContentTabsPanel;
class ConsolePanel;
class CataloguePanel;
class JsonLabelPanel;
class PrintStatusPanel;
class PrinterStatePanel;
class TracePanel;

// The tool's one window, a frame: it builds the form, sets what the build offers, and hands the
// form to the panels, each serving one concern; the printer session runs what they print. While
// no port is open the window shows the port choice, while one is, the content tabs.
class Widget : public QWidget {
    Q_OBJECT

  public:
    explicit Widget(QWidget* parent = nullptr);
    ~Widget() override;

    KVPrinterHandle* handle() const { return session_.handle(); }
    PrinterSession& session() { return session_; }
    PortPanel& portPanel() { return *portPanel_; }
    ContentTabsPanel& contentTabsPanel() { return *contentTabsPanel_; }
    TracePanel& tracePanel() { return *tracePanel_; }
    // Bytes the receive path has taken in since the window opened.
    qint64 receivedByteCount() const;
    bool isSearchingNetwork() const;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void setUpComboStyles();
    void applyTabConfiguration();

    Ui::Widget* ui;
    PrinterSession session_;
    std::unique_ptr<PortPanel> portPanel_;
    std::unique_ptr<ContentTabsPanel> contentTabsPanel_;
    std::unique_ptr<ConsolePanel> consolePanel_;
    std::unique_ptr<CataloguePanel> cataloguePanel_;
    std::unique_ptr<JsonLabelPanel> jsonLabelPanel_;
    std::unique_ptr<PrintStatusPanel> printStatusPanel_;
    std::unique_ptr<PrinterStatePanel> printerStatePanel_;
    std::unique_ptr<TracePanel> tracePanel_;
};
