#pragma once

#include <QDialog>
#include <QFutureWatcher>
#include <QString>

#include "CommandLinePort.h"

class QPlainTextEdit;

// The doctor's report for a port that did not open, as the window shows it: the checks run on a
// thread of the application's pool (a silent network port takes seconds), the text appears when
// they end. Closing the dialog never waits for them: checks still running finish on their own
// and their report is dropped.
class DiagnosisDialog : public QDialog {
    Q_OBJECT

  public:
    DiagnosisDialog(const CommandLinePort& port, QWidget* parent);

  private:
    QPlainTextEdit* report_;
    QFutureWatcher<QString> checks_;
};
