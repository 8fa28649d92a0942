/*
 * Limits an operation by whole ticks of the steady clock: the constructor fixes the budget and
 * start tick, and both queries are worked out from that pair.
 */
#include "port/KVTimeBudget.h"

#include <algorithm>
#include <cstdint>

KVTimeBudget::KVTimeBudget(uint32_t timeoutMs)
    : budgetSeconds_((uint64_t{timeoutMs} + 999) / 1000), startTick_(SecondTick()) {}

bool KVTimeBudget::Exceeded() const {
    const int64_t now = SecondTick();
    // A 1500 ms time-out gives budget 2: started at tick 10, tick 13 is the first to exceed it.
    return now > startTick_ && static_cast<uint64_t>(now - startTick_) > budgetSeconds_;
}

std::chrono::steady_clock::time_point KVTimeBudget::Deadline() const {
    const uint64_t seconds =
        std::min<uint64_t>(startTick_ + budgetSeconds_ + 1, uint64_t(INT64_MAX / 1000000000));
    return std::chrono::steady_clock::time_point(std::chrono::seconds(seconds));
}

int64_t KVTimeBudget::SecondTick() {
    const auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(sinceBoot).count();
}
