#pragma once

#include <QByteArray>
#include <functional>

#include "session/ActionContext.h"
#include "session/PrintOutcome.h"

// The time-out of raw sends: typed commands and whole files.
constexpr unsigned int kRawWriteTimeoutMs = 60000;

// Writes the bytes to the context's printer within `timeoutMs` in all, in pieces sized to take
// the printer about a quarter of a second each (by the pace at which bytes leave the machine),
// so that progress shows and a cancel is seen between pieces; then waits until the bytes the
// port still holds have left, so that the sent count is what the printer has. A cancel drops
// what the port can still drop (a serial line's queue). The bytes on the wire are the same as
// one write's. The action fails on a short write, when the time runs out, or when it is
// cancelled. An empty write is still made (it fails on a closed port).
PrintOutcome writeRaw(ActionContext& context, const QByteArray& bytes, unsigned int timeoutMs);

// Puts the next `count` bytes to write (never more than a megabyte) into `piece`; false when
// they cannot all be had (the source says why itself).
using RawPieceSource = std::function<bool(int count, QByteArray* piece)>;

// The same for `total` bytes taken from `source` a piece at a time, so that no more than a
// piece is ever held: the action also fails when the source fails, and nothing more is taken.
PrintOutcome writeRawFrom(ActionContext& context, qint64 total, const RawPieceSource& source,
                          unsigned int timeoutMs);
