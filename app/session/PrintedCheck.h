#pragma once

#include <QString>

#include "PrinterAnswers.h"
#include "kvsdk.h"
#include "session/PrintAction.h"

// "Did it print?", asked after a print action's last byte: the printer's print-result answer,
// and when that is not "printed", its status, which tells paper out from off line.
struct PrintedVerdict {
    bool printed = false;
    // "Printed", or why not: "No paper: not printed", "Printer off line", "No answer", …
    QString text;
};

// The verdict from the print-result query's result and, when that was not success, the status
// query's (the four real-time status bytes, or a negative code when it got no answer).
PrintedVerdict printedVerdict(int printResult, int status);
// Asks the printer both questions, on the caller's thread (an action's).
PrintedVerdict checkPrinted(KVPrinterHandle* handle);
// The steps, then (unless the action was cancelled) the check, told as the action's PrintCheck
// notice.
ActionSteps withPrintedCheck(const ActionSteps& steps);
// Whether a PrintCheck notice's text says the job printed.
bool isPrintedText(const QString& text);
// A printer keeps a job it cannot print (paper out, cover open, off line) and prints it once it
// can: for a verdict that says why, what the status line says once the job printed after all
// ("No paper: not printed": "printed after the paper came back"); empty for any other verdict.
QString printedAfterAllText(const QString& verdict);
// Whether nothing in the condition keeps the printer from printing a held job.
bool canPrint(const PrinterCondition& condition);
