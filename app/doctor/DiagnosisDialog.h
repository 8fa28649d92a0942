#pragma once

#include <QDialog>
#include <QFutureWatcher>
#include <QString>
#include <QStringList>

#include "port/CommandLinePort.h"

class QPlainTextEdit;
class QPushButton;

// The doctor's report for a port that did not open, as the window shows it: the checks run on a
// thread of the application's pool (a silent network port takes seconds), the text appears when
// they end. Each line stays whole (a path or a command broken across lines cannot be read or
// copied right); the view scrolls sideways instead. Copy fixes puts the fix commands alone on the
// clipboard, one a line, for pasting into a terminal. Closing the dialog never waits for the
// checks: checks still running finish on their own and their report is dropped.
class DiagnosisDialog : public QDialog {
    Q_OBJECT

  public:
    DiagnosisDialog(const CommandLinePort& port, QWidget* parent);

  private:
    // What the checks give the dialog: the report as text, and its fix commands.
    struct Diagnosis {
        QString text;
        QStringList fixes;
    };

    static Diagnosis diagnosePort(const CommandLinePort& port);
    void showDiagnosis(const Diagnosis& diagnosis);
    void copyFixes() const;

    QPlainTextEdit* report_;
    QPushButton* copyFixes_;
    QStringList fixes_;
    QFutureWatcher<Diagnosis> checks_;
};
