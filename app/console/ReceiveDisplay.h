#pragma once

#include <QPlainTextEdit>
#include <QString>

// The newest `limit` UTF-16 code units of the text, never starting with the second half of a
// surrogate pair (such a half is dropped).
QString newestCodeUnits(const QString& text, int limit);

// Shows received text at the end of the receive area and scrolls to it. Without a limit the text
// is appended, so each delivery costs only its own length; with one, the area keeps only the
// newest `limit` code units.
void showReceivedText(QPlainTextEdit* area, const QString& text, int limit);

// The display cache choice "4K" keeps this many code units; "No Limit" keeps all.
constexpr int kDisplayCacheLimit = 4096;
constexpr int kNoDisplayLimit = -1;
