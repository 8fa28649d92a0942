/*
 * Adds received text to the receive area, trimming it to a limit when there is one.
 */
#include "ReceiveDisplay.h"

#include <QScrollBar>
#include <QTextCursor>

QString newestCodeUnits(const QString& text, int limit) {
    if (text.size() <= limit) return text;
    int start = text.size() - limit;
    // With limit 3, "A", a surrogate pair and "BC" make 5 units; start 2 is the pair's second
    // half, so "BC" remains.
    if (text.at(start).isLowSurrogate()) ++start;
    return text.mid(start);
}

void showReceivedText(QPlainTextEdit* area, const QString& text, int limit) {
    if (limit < 0) {
        // A separate cursor leaves the user's selection alone.
        QTextCursor end(area->document());
        end.movePosition(QTextCursor::End);
        end.insertText(text);
    } else {
        area->setPlainText(newestCodeUnits(area->toPlainText() + text, limit));
    }
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
}
