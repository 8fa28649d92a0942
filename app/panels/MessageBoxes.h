#pragma once

#include <QString>

// The message boxes the panels show what an action or a refusal tells the operator in, over the
// window. Window's thread only.

// A warning as the content tabs show them: the title "Warning", the Ok button.
void showWarning(const QString& text);

// An information box with the Ok button: a query's outcome titled with the test's name, or a
// measure the operator asked for.
void showInformation(const QString& title, const QString& text);

// Asks whether to send content the printer will not print (`refusal` says why, shown as plain
// text); Cancel is the default.
bool askSendAnyway(const QString& refusal);
