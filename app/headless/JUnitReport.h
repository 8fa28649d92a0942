#pragma once

#include <QIODevice>
#include <vector>

#include "headless/TestResult.h"

// Writes the results as JUnit XML in the form CI servers read (Ant's, which Jenkins and the
// others take): a suite per category in order of first appearance, with the host it ran on, the
// local time its first test started and its time; a case per test (its item as the name, its
// category as the class) with its time and the outcome text as its output. A test that ran and
// did not pass has a failure, one that could not run an error, each with the text as its message
// and the kind of outcome as its type. Texts from outside have their control bytes escaped, so
// the file stays XML and says what the terminal said.
void writeJUnitReport(const std::vector<TestResult>& results, QIODevice& device);
