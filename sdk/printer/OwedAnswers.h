#pragma once

#include <algorithm>
#include <atomic>

// The one-byte answers (real-time status, paper sensor status) a printer still owes to requests
// of queries that gave up before those answers came. A printer answers in the order it was
// asked, so they come, if ever, before the answer to any later request: the next query on the
// handle sets them aside instead of taking one for its own answer (see PrinterQueries.cpp).
// At most kMost are counted, so that answers a printer never sends are not expected for ever.
class OwedAnswers {
  public:
    static constexpr unsigned int kMost = 8;

    void Owe(unsigned int count) {
        unsigned int now = count_.load();
        while (!count_.compare_exchange_weak(now, std::min(kMost, now + count))) {
        }
    }
    // The count, which starts again from 0: the caller now answers for them.
    unsigned int TakeAll() { return count_.exchange(0); }

  private:
    std::atomic<unsigned int> count_{0};
};
