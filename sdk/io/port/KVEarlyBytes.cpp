#include "port/KVEarlyBytes.h"

#include <algorithm>

void KVEarlyBytes::Keep(const unsigned char* bytes, unsigned int count) {
    kept_.insert(kept_.end(), bytes, bytes + count);
    end_ += count;
    DropTaken(false);
}

std::vector<unsigned char> KVEarlyBytes::TakeUntaken() {
    DropTaken(true);
    std::vector<unsigned char> untaken;
    untaken.swap(kept_);
    return untaken;
}

void KVEarlyBytes::DropTaken(bool all) {
    const uint64_t first = end_ - kept_.size();
    const uint64_t taken = taken_.load();
    if (taken <= first) return;
    const size_t drop = static_cast<size_t>(std::min<uint64_t>(taken - first, kept_.size()));
    if (all || drop * 2 >= kept_.size()) kept_.erase(kept_.begin(), kept_.begin() + drop);
}
