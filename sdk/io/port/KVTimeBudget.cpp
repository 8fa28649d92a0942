#include "port/KVTimeBudget.h"

KVTimeBudget::KVTimeBudget(uint32_t timeoutMs)
    : budgetSeconds_((uint64_t{timeoutMs} + 999) / 1000), startTick_(SecondTick()) {}

bool KVTimeBudget::Exceeded() const {
    const int64_t now = SecondTick();
    return now > startTick_ && static_cast<uint64_t>(now - startTick_) > budgetSeconds_;
}

int64_t KVTimeBudget::SecondTick() {
    const auto sinceBoot = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::seconds>(sinceBoot).count();
}
