#pragma once

#include <QDateTime>
#include <QString>

#include "session/PrintAction.h"

// How a test ended. A test that could not run (its port did not open or went away under it, its
// file could not be read) is told apart from one that ran and did not pass: CI counts the first
// as an error, the second as a failure.
enum class TestOutcome { Passed, Failed, PortDidNotOpen, PortLost, FileUnreadable };

// How one test of a run without a window ended: the outcome text (what the window's boxes would
// show, lines joined), when it started and how long it took.
struct TestResult {
    QString category;
    QString item;
    QString name;
    TestOutcome outcome = TestOutcome::Failed;
    QString text;
    QDateTime started;  // local time
    qint64 milliseconds = 0;

    bool passed() const { return outcome == TestOutcome::Passed; }
    bool couldNotRun() const;
};

// A test passes when it ran to its end without a warning, every query in it gave its success
// text and, when asked, the printer said it printed; a file that could not be read keeps it from
// running. A test without anything to say is "Done", as the window's status line has it.
TestResult judgeTest(const ActionNotices& notices, ActionEnd end);
