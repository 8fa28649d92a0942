#pragma once

#include <QString>

// The message boxes the panels show what an action or a refusal tells the operator in. Window's
// thread only.

// A warning as the content tabs show them: over the window, the title "Warning", the Ok button.
void showWarning(const QString& text);

// A query's outcome: an information box over the window titled with the test's name.
void showQueryOutcome(const QString& title, const QString& text);
