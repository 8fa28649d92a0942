#pragma once

#include <QString>

#include "PrintAction.h"

// How one test of a run without a window ended: the outcome text (what the window's boxes would
// show, lines joined) and whether it passed.
struct TestResult {
    QString category;
    QString item;
    QString name;
    bool passed = false;
    QString text;
};

// A test passes when it ran to its end without a warning, every query in it gave its success
// text and, when asked, the printer said it printed. A test without anything to say is "Done", as
// the window's status line has it.
TestResult judgeTest(const ActionNotices& notices, ActionEnd end);
