#include "trace/TraceText.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include "BuildConfiguration.h"
#include "CommandFields.h"

namespace {

// A field of a text line: its line breaks and tabs written as escapes, so a row stays a line, and
// every other control character (a printer's answers may carry escape sequences) as \xNN, so
// that nothing in the file acts on the terminal that shows it.
QString oneLine(QString text) {
    text.replace('\\', "\\\\").replace('\n', "\\n").replace('\r', "\\r").replace('\t', "\\t");
    return QString::fromStdString(CommandFields::VisibleLines(text.toStdString()));
}

// 16777216 as "16 777 216", as the view writes lengths.
QString grouped(qint64 number) {
    QString digits = QString::number(number);
    for (int at = digits.size() - 3; at > 0; at -= 3) digits.insert(at, ' ');
    return digits;
}

// Every byte the row keeps, in hex: "1B 61 01".
QByteArray savedHex(const TraceRow& row) {
    return row.data.toHex(' ').toUpper();
}

// Said after the meaning of a row longer than the decoder's bound.
QString cutNote(const TraceRow& row) {
    if (!traceRowIsCut(row)) return QString();
    return QString(" (of its %1 bytes the first %2 are kept)")
        .arg(grouped(static_cast<qint64>(row.length)), grouped(row.data.size()));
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

bool traceRowIsCut(const TraceRow& row) {
    return static_cast<quint64>(row.data.size()) < row.length;
}

QByteArray traceTextHeader(const QStringList& ports, const QDateTime& saved) {
    const QString port = ports.isEmpty()
                             ? QString("no port opened")
                             : (ports.size() == 1 ? "port " : "ports ") + oneLine(ports.join(", "));
    return QString("# Corvanta %1 trace, %2, saved %3\n")
        .arg(CORVANTA_VERSION, port,
             saved.toOffsetFromUtc(saved.offsetFromUtc()).toString(Qt::ISODate))
        .toUtf8();
}

QByteArray traceTextLine(const TraceRow& row) {
    // The bytes go in as they are made, not through a text of twice their size: a row may keep
    // megabytes.
    const QStringList before = {traceTime(row), traceDirection(row), QString::number(row.offset)};
    return before.join('\t').toUtf8() + '\t' + savedHex(row) + '\t' +
           (oneLine(traceMeaning(row)) + cutNote(row)).toUtf8() + '\n';
}

QByteArray traceJsonLine(const TraceRow& row) {
    QJsonObject object{
        {"time",
         QDateTime::fromMSecsSinceEpoch(row.msecsSinceEpoch, Qt::UTC).toString(Qt::ISODateWithMs)},
        {"direction", traceDirection(row)},
        {"offset", static_cast<double>(row.offset)},
        {"length", static_cast<double>(row.length)},
        {"bytes", QString::fromLatin1(savedHex(row))},
        {"mnemonic", row.mnemonic},
        {"meaning", row.meaning}};
    if (traceRowIsCut(row)) object.insert("bytesKept", row.data.size());
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}
