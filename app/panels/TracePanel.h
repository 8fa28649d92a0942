#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

#include "trace/TraceModel.h"

namespace Ui {
class Widget;
}
class QWidget;
class PrinterSession;
class TraceDecoder;

// The Trace tab: every command the tool sends and every answer the printer gives, one row each,
// decoded on the trace's own thread and shown newest last; Clear, Save (text or JSON Lines) and
// Pause. How many rows it keeps is the setting "TraceRows" (0 turns the trace off).
class TracePanel : public QObject {
    Q_OBJECT

  public:
    static constexpr int kDefaultMaxRows = 10000;

    TracePanel(Ui::Widget& ui, PrinterSession& session, QWidget* window);
    // Ends the decoding thread; rows still on their way are dropped.
    ~TracePanel() override;

    TraceModel& model() { return model_; }

  signals:
    // The trace's reader of answers read an automatic status block (see TraceDecoder).
    void automaticStatusRead(QByteArray block);

  private:
    static int maxRowsSetting();
    void setUpView();
    void connectSession(PrinterSession& session);
    void notePortOpened();
    void clear();
    void onRowsInserted();
    void onCountsChanged();
    void onSaveClicked();

    Ui::Widget& ui_;
    QWidget* window_;
    TraceModel model_;
    TraceDecoder* decoder_;
    QThread thread_;
    // The ports opened since the trace was last cleared, the latest last: the text file's
    // header names them.
    QStringList ports_;
};
