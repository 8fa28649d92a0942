/*
 * Rounds the time-out up to whole seconds and compares elapsed calendar seconds with it: 1001 ms
 * gives 2.
 */
#include "KVTimeBudget.h"

KVTimeBudget::KVTimeBudget(uint32_t timeoutMs)
    : budgetSeconds_((uint64_t{timeoutMs} + 999) / 1000), start_(std::time(nullptr)) {}

bool KVTimeBudget::Exceeded() const {
    const std::time_t now = std::time(nullptr);
    // The first test keeps a clock that was set back from becoming a huge unsigned difference.
    return now > start_ && static_cast<uint64_t>(now - start_) > budgetSeconds_;
}
