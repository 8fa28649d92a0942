#pragma once

#include <QObject>
#include <QString>
#include <vector>

#include "KVIOPortConfiguration.h"
#include "PrintAction.h"
#include "PrinterSession.h"
#include "headless/TestResult.h"
#include "headless/TestSelection.h"

// A test whose questions have been answered: its steps are ready to run.
struct PreparedTest {
    SelectedTest test;
    ActionSteps steps;
};

// Runs prepared tests one after another through a printer session, as the window hands its
// actions to one, and keeps how each ended. With `checkPrinted` each printing test ends by asking
// the printer whether it printed, as the window's "Check printed" does. Needs the thread's event
// loop (a QCoreApplication is enough).
class HeadlessRun : public QObject {
    Q_OBJECT

  public:
    HeadlessRun(std::vector<PreparedTest> tests, bool checkPrinted);

    // Opens the port and runs every test; false, with the reason, when the port did not open.
    // When the port goes away, the test it took and those after it fail with the reason.
    bool run(const KVIOPortConfiguration& port, QString* openFailure);
    const std::vector<TestResult>& results() const { return results_; }

    // The line a test's result prints as.
    static QString resultLine(const TestResult& result);

  signals:
    // A test ended (directly, on the thread that runs).
    void testEnded(const TestResult& result);
    void finished();

  private:
    void submitNext();
    void onActionEnded(const ActionNotices& notices, ActionEnd end);
    void failTheRest(const QString& reason);
    void record(TestResult result);

    PrinterSession session_;
    std::vector<PreparedTest> tests_;
    std::vector<TestResult> results_;
    QString openFailure_;
    bool opened_ = false;
};
