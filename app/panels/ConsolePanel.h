#pragma once

#include <QButtonGroup>
#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <array>

#include "console/ReceiveRenderer.h"
#include "console/SaveFileWorkController.h"
#include "console/SendNotation.h"

namespace Ui {
class Widget;
}
class QLineEdit;
class QWidget;
class PrinterSession;

// The Cmd and File tabs: what the printer sends shown in the chosen notation and saved to a file
// in batches on the save thread, typed commands sent, the five file slots; and the settings the
// window keeps between runs (saving received bytes, where to, the file slots).
class ConsolePanel : public QObject {
    Q_OBJECT

  public:
    ConsolePanel(Ui::Widget& ui, PrinterSession& session, QWidget* window);

    // Bytes the receive path has taken in since the window opened.
    qint64 receivedByteCount() const { return receivedBytes_; }
    void saveSettings();
    // The window closes: no more batches; bytes received in the last moments are saved too.
    void finish();

  private:
    void fillForm();
    void loadSettings();
    SendNotation sendNotation() const;
    ReceiveNotation receiveNotation() const;
    void onBytesReceived(const QByteArray& bytes);
    void onSaveTimerTriggered();
    // Hands the bytes waiting to be saved to the save thread now.
    void handOverPendingBytes();
    void onSaveFinished(const QString& fileName, const QByteArray& data, qint64 saveId,
                        bool result);
    void onSendCmdClicked();
    void onSelectRecvSavePathClicked();
    // The File tab's five slots: each a path with its choose and send buttons.
    std::array<QLineEdit*, 5> fileSlotPaths() const;
    void selectFileForSlot(int slot);
    void sendFileOfSlot(int slot);

    Ui::Widget& ui_;
    PrinterSession& session_;
    QWidget* window_;
    QButtonGroup sendModeGroup_;
    QButtonGroup recvModeGroup_;
    QByteArray pendingRecvBytes_;
    qint64 savedBytes_ = 0;
    qint64 failedBytes_ = 0;
    qint64 receivedBytes_ = 0;
    QTimer saveFileTimer_;
    SaveFileWorkController saveFileWorkController_;
    ReceiveRenderer receiveRenderer_;
};
