#pragma once

#include <QString>

// What the query tests show for a query's result (a value, or a result code of kvsdk.h).
QString checkPrinterText(int result);
QString bufferEmptyText(int result);
QString printResultText(int result);
// The four status bytes, lowest first (printer, off-line cause, error cause, paper sensors), and
// a line for each condition they report, in a fixed order.
QString printerStatusText(int result);
// Whether a text of the four above is the one its query shows when all is well: the success
// text of its query, or a status that reports nothing that stops printing (an open drawer or
// paper near its end do not).
bool isQuerySuccessText(const QString& text);
