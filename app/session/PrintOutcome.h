#pragma once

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

// Ends a print action the way every action ends: one "Write failed" warning when it did not
// succeed (none when the operator cancelled it), then Port_Flush whatever happened (it ends and
// restarts a printer queue's job).
void endPrintAction(ActionContext& context, const PrintOutcome& outcome);
// The same for an action of one call that reports success as 1.
void endPrintAction(ActionContext& context, int result);
