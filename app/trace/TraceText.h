#pragma once

#include <QByteArray>
#include <QString>

#include "trace/TraceRow.h"

// How a trace row reads: in the window's columns, as a line of the text file and as a line of
// JSON Lines.
QString traceTime(const TraceRow& row);
QString traceDirection(const TraceRow& row);
// "ESC a  alignment: centre" for a command, "status 1: on line, drawer closed" for an answer.
QString traceMeaning(const TraceRow& row);
// Time, direction, offset, bytes and meaning separated by tabs, with no line break inside.
QByteArray traceTextLine(const TraceRow& row);
// One JSON object, no line break inside: time (UTC, ISO 8601 with milliseconds), direction,
// offset, length, bytes, mnemonic, meaning.
QByteArray traceJsonLine(const TraceRow& row);
