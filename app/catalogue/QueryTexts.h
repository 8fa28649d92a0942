#pragma once

#include <QString>

#include "PrinterAnswers.h"

// What the query tests show for a query's result (a value, or a result code of kvsdk.h).
QString checkPrinterText(int result);
QString bufferEmptyText(int result);
QString printResultText(int result);
// The four status bytes, lowest first (printer, off-line cause, error cause, paper sensors), and
// a line for each condition they report, in a fixed order.
QString printerStatusText(int result);
// The status text on one line, as a run shows it: "Query Success 1E 32 12 7E, Printer offline,
// No paper, Paper near end".
QString printerStatusLine(int result);
// Whether the printer cannot print in this condition: off line, its cover open, out of paper or
// in error (an open drawer or paper near its end do not stop it). The doctor and a run's verdict
// on a status both judge by it.
bool stopsPrinting(const PrinterCondition& condition);
// Whether a text of the four above is the one its query shows when all is well: the success
// text of its query, or a status whose bytes report nothing that stops printing.
bool isQuerySuccessText(const QString& text);
