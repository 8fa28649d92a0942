#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

#include "kvsdk.h"
#include "session/ActionContext.h"

// The results of the flat calls one print action makes. The action succeeded only when every
// call did: a refused barcode followed by a feed that worked is still a failed print.
class PrintOutcome {
  public:
    // Notes a call that reports success as 1.
    PrintOutcome& operator<<(int result) {
        succeeded_ = succeeded_ && result == 1;
        return *this;
    }
    // Notes an action that could not make its calls at all.
    void fail() { succeeded_ = false; }
    bool succeeded() const { return succeeded_; }

  private:
    bool succeeded_ = true;
};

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

// Ends a print action the way every action ends: one "Write failed" warning when it did not
// succeed (none when the operator cancelled it), then Port_Flush whatever happened (it ends and
// restarts a printer queue's job).
void endPrintAction(ActionContext& context, const PrintOutcome& outcome);
// The same for an action of one call that reports success as 1.
void endPrintAction(ActionContext& context, int result);

// A warning as the content tabs show them: over the window, the title "Warning", the Ok button.
// Window's thread only.
void showWarning(const QString& text);

// A query's outcome: an information box over the window titled with the test's name. Window's
// thread only.
void showQueryOutcome(const QString& title, const QString& text);
