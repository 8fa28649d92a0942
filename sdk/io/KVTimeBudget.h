#pragma once

#include <cstdint>
#include <ctime>

// The time limit of every timed composite operation: the time-out rounded up to whole seconds,
// measured on the one-second calendar clock. An operation may go on while the elapsed whole
// seconds do not exceed the budget, so a budget of 0 still runs until the second changes.
class KVTimeBudget {
  public:
    explicit KVTimeBudget(uint32_t timeoutMs);

    bool Exceeded() const;
    uint64_t Seconds() const { return budgetSeconds_; }

  private:
    // Computed in 64 bits so that the largest time-outs (0xFFFFFFFF, "wait for ever" to many
    // callers) round up instead of wrapping to nothing.
    uint64_t budgetSeconds_;
    std::time_t start_;
};
