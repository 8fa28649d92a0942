#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <vector>

#include "headless/TestResult.h"
#include "headless/TestSelection.h"
#include "port/KVIOPortConfiguration.h"
#include "session/PrintAction.h"
#include "session/PrinterSession.h"

// A test whose questions have been answered: its steps are ready to run.
struct PreparedTest {
    SelectedTest test;
    ActionSteps steps;
};

// Runs prepared tests one after another through a printer session, as the window hands its
// actions to one, and keeps how each ended, when it started and how long it took. With
// `checkPrinted` each printing test ends by asking the printer whether it printed, as the
// window's "Check printed" does. Needs the thread's event loop (a QCoreApplication is enough).
class HeadlessRun : public QObject {
    Q_OBJECT

  public:
    HeadlessRun(std::vector<PreparedTest> tests, bool checkPrinted);

    // Opens the port, named `portName` in what it says, and runs every test. When the port goes
    // away, the test it took and those after it end as lost with the reason. False when the port
    // did not open: every test is then in the results as not run, with openFailure()'s words, and
    // none of them ended.
    bool run(const KVIOPortConfiguration& port, const QString& portName);
    // "NAME did not open: REASON" after a run whose port did not open.
    const QString& openFailure() const { return openFailure_; }
    // A result for every test once run() has returned, in the order given.
    const std::vector<TestResult>& results() const { return results_; }

    // The line a test's result prints as, text from outside escaped.
    static QString resultLine(const TestResult& result);

  signals:
    // A test ended (directly, on the thread that runs).
    void testEnded(const TestResult& result);
    void finished();

  private:
    void submitNext();
    void onActionEnded(const ActionNotices& notices, ActionEnd end);
    void failTheRest(const QString& reason);
    void onOpenFailed(const QString& reason);
    // Completes the next test's result (`started`: it was submitted) and keeps it.
    const TestResult& record(TestResult result, bool started);

    PrinterSession session_;
    std::vector<PreparedTest> tests_;
    std::vector<TestResult> results_;
    QString portName_;
    QString openFailure_;
    bool opened_ = false;
    QDateTime testStarted_;
    QElapsedTimer testClock_;
};
