#pragma once

#include <chrono>
#include <cstdint>

// The time limit of every timed composite operation: the time-out rounded up to whole seconds,
// counted in ticks of a one-second clock. An operation may go on while the ticks seen since it
// started do not exceed the budget, so a budget of 0 still runs until the next tick. The clock
// is the steady clock cut to whole seconds: setting the calendar clock back or forward neither
// stretches nor cuts a wait.
class KVTimeBudget {
  public:
    explicit KVTimeBudget(uint32_t timeoutMs);

    bool Exceeded() const;
    // The first moment at which Exceeded() is true, for waits that sleep until then.
    std::chrono::steady_clock::time_point Deadline() const;
    uint64_t Seconds() const { return budgetSeconds_; }

  private:
    static int64_t SecondTick();

    // Computed in 64 bits so that the largest time-outs (0xFFFFFFFF, "wait for ever" to many
    // callers) round up instead of wrapping to nothing.
    uint64_t budgetSeconds_;
    int64_t startTick_;
};
