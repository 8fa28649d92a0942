#pragma once

#include <QDialog>
#include <string>

#include "CommandLinePort.h"

class QPlainTextEdit;
class QThread;

// The doctor's report for a port that did not open, as the window shows it: the checks run on a
// thread of their own (a silent network port takes seconds), the text appears when they end.
class DiagnosisDialog : public QDialog {
    Q_OBJECT

  public:
    DiagnosisDialog(const CommandLinePort& port, QWidget* parent);
    // Waits for the checks: they end within seconds, and their thread must not outlive us.
    ~DiagnosisDialog() override;

  private:
    QPlainTextEdit* report_;
    QThread* checks_;
    std::string text_;
};
