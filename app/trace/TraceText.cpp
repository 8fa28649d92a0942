#include "trace/TraceText.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include "CommandFields.h"

namespace {

// A field of a text line: its line breaks and tabs written as escapes, so a row stays a line, and
// every other control character (a printer's answers may carry escape sequences) as \xNN, so
// that nothing in the file acts on the terminal that shows it.
QString oneLine(QString text) {
    text.replace('\\', "\\\\").replace('\n', "\\n").replace('\r', "\\r").replace('\t', "\\t");
    return QString::fromStdString(CommandFields::VisibleLines(text.toStdString()));
}

}  // namespace

QString traceTime(const TraceRow& row) {
    return QDateTime::fromMSecsSinceEpoch(row.msecsSinceEpoch).toString("HH:mm:ss.zzz");
}

QString traceDirection(const TraceRow& row) {
    return row.direction == TraceRow::Direction::Sent ? "sent" : "received";
}

QString traceMeaning(const TraceRow& row) {
    if (row.meaning.isEmpty()) return row.mnemonic;
    const QString separator = row.direction == TraceRow::Direction::Sent ? "  " : ": ";
    return row.mnemonic + separator + row.meaning;
}

QByteArray traceTextLine(const TraceRow& row) {
    const QStringList fields = {traceTime(row), traceDirection(row), QString::number(row.offset),
                                oneLine(row.bytes), oneLine(traceMeaning(row))};
    return fields.join('\t').toUtf8() + '\n';
}

QByteArray traceJsonLine(const TraceRow& row) {
    const QJsonObject object{
        {"time",
         QDateTime::fromMSecsSinceEpoch(row.msecsSinceEpoch, Qt::UTC).toString(Qt::ISODateWithMs)},
        {"direction", traceDirection(row)},
        {"offset", static_cast<double>(row.offset)},
        {"length", static_cast<double>(row.length)},
        {"bytes", row.bytes},
        {"mnemonic", row.mnemonic},
        {"meaning", row.meaning}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}
