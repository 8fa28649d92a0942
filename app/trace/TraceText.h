#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "trace/TraceRow.h"

// How a trace row reads: in the window's columns, as a line of the text file and as a line of
// JSON Lines.
QString traceTime(const TraceRow& row);
QString traceDirection(const TraceRow& row);
// "ESC a  alignment: centre" for a command, "status 1: on line, drawer closed" for an answer.
QString traceMeaning(const TraceRow& row);
// The row is longer than the decoder's bound and keeps only its first bytes.
bool traceRowIsCut(const TraceRow& row);
// The first line of the text file, starting with "#": the ports opened since the trace was last
// cleared, when it was saved (local time with its offset from UTC, the rows' times being local)
// and the tool's version.
QByteArray traceTextHeader(const QStringList& ports, const QDateTime& saved);
// Time, direction, offset, bytes (all of them) and meaning separated by tabs, with no line
// break inside; the meaning of a cut row says how many of its bytes are kept.
QByteArray traceTextLine(const TraceRow& row);
// One JSON object, no line break inside: time (UTC, ISO 8601 with milliseconds), direction,
// offset, length, bytes (all of them, in hex), mnemonic, meaning; a cut row adds bytesKept.
QByteArray traceJsonLine(const TraceRow& row);
