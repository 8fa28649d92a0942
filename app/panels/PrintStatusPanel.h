#pragma once

#include <QObject>

#include "panels/SendProgress.h"
#include "session/PrintAction.h"

namespace Ui {
class Widget;
}
class PrinterSession;

// The status line under the tabs: what is printing and how many actions wait, a progress bar and
// a Cancel button for actions that are large or slow, and the message boxes each action leaves.
class PrintStatusPanel : public QObject {
    Q_OBJECT

  public:
    PrintStatusPanel(Ui::Widget& ui, PrinterSession& session);

    // The content check refused an action's data: "PrintBarcode not sent: why".
    void showNotSent(const QString& name, const QString& reason);

    // A job the printer held printed after all: "PrintText: printed after the paper came back".
    void showHeldJobPrinted(const QString& text);

  private:
    void onQueueChanged();
    // "Printing NAME (N waiting)", with how far its bytes are while the progress bar shows.
    void showRunning();
    void onProgressChanged(qint64 sent, qint64 total, qint64 runningMs);
    void onActionEnded(const QString& name, const ActionNotices& notices, ActionEnd end,
                       qint64 sent, qint64 total);
    void onPortClosed(const QString& reason);
    void showProgress(bool shown);

    Ui::Widget& ui_;
    PrinterSession& session_;
    // The line shows the printer's verdict on a job: the port's closing takes it away.
    bool showsVerdict_ = false;
    SendProgress progress_;
};
