#pragma once

#include <QIODevice>
#include <vector>

#include "headless/TestResult.h"

// Writes the results as JUnit XML, the form CI systems read: a suite per category in order of
// first appearance, a case per test (its item as the name, its category as the class), the
// outcome text as the case's output and, when it failed, as its failure's message.
void writeJUnitReport(const std::vector<TestResult>& results, QIODevice& device);
