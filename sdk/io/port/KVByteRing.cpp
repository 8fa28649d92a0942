#include "port/KVByteRing.h"

#include <algorithm>
#include <cstring>

KVByteRing::KVByteRing(unsigned int capacity) : bytes_(capacity) {}

unsigned int KVByteRing::Size() const {
    // Taken first: what was put by the time put_ is read is at least what was taken before, so
    // the difference is never negative; a Put and Take between the two reads are clamped.
    const uint64_t taken = taken_.load();
    const uint64_t put = put_.load();
    return static_cast<unsigned int>(std::min<uint64_t>(put - taken, Capacity()));
}

unsigned int KVByteRing::Put(const unsigned char* bytes, unsigned int count) {
    const unsigned int stored = std::min(count, Free());
    if (stored == 0) return 0;
    const uint64_t put = put_.load();
    const unsigned int start = Slot(put);
    const unsigned int beforeTheEnd = std::min(stored, Capacity() - start);
    std::memcpy(&bytes_[start], bytes, beforeTheEnd);
    std::memcpy(&bytes_[0], bytes + beforeTheEnd, stored - beforeTheEnd);
    put_.store(put + stored);
    return stored;
}

unsigned int KVByteRing::Take(unsigned char* buffer, unsigned int count) {
    const unsigned int moved = std::min(count, Size());
    if (moved == 0) return 0;
    const uint64_t taken = taken_.load();
    if (buffer != nullptr) {
        const unsigned int start = Slot(taken);
        const unsigned int beforeTheEnd = std::min(moved, Capacity() - start);
        std::memcpy(buffer, &bytes_[start], beforeTheEnd);
        std::memcpy(buffer + beforeTheEnd, &bytes_[0], moved - beforeTheEnd);
    }
    taken_.store(taken + moved);
    return moved;
}
