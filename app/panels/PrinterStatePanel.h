#pragma once

#include <QObject>
#include <QTime>

#include "PrinterAnswers.h"
#include "session/PrintedFollowUp.h"
#include "session/StatusWatch.h"

namespace Ui {
class Widget;
}
class PrinterSession;

// The status row under the port rows, shown while a port is open: the printer's state as last
// seen with the time it was seen, how it is watched (Off, Polling, Automatic), and "Check
// printed", which makes every print action end by asking the printer whether it printed. The
// watch and the check are kept in the settings.
class PrinterStatePanel : public QObject {
    Q_OBJECT

  public:
    PrinterStatePanel(Ui::Widget& ui, PrinterSession& session);

    StatusWatch& watch() { return watch_; }
    // Follows up the prints the check found held by the printer.
    PrintedFollowUp& followUp() { return followUp_; }

  private:
    void loadSettings();
    void onWatchChosen(int index);
    void onCheckPrintedToggled(bool on);
    void onPortOpened();
    void onConditionSeen(const PrinterCondition& condition);
    void onNoAnswer();
    // The row's text: the state last seen and when, after `news` when there is some.
    void showState(const QString& news);

    Ui::Widget& ui_;
    PrinterSession& session_;
    StatusWatch watch_;
    PrintedFollowUp followUp_;
    // What the printer last reported (not `known` while nothing was), and when.
    PrinterCondition lastCondition_;
    QTime lastSeen_;
};
