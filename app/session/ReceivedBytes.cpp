/*
 * Passes bytes between threads under one mutex: add fills waiting_, take empties it, and held_
 * falls only on release, which wakes a waiting reader.
 */
#include "session/ReceivedBytes.h"

bool ReceivedBytes::add(const char* bytes, int count, bool mayWait) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Room is checked before the block is added, so held_ can overshoot: at 262143 a 4096-byte
    // block still enters, making 266239.
    if (mayWait) room_.wait(lock, [this] { return held_ < kCapacity || closed_; });
    if (closed_) return false;
    const bool first = waiting_.isEmpty();
    waiting_.append(bytes, count);
    held_ += count;
    return first;
}

QByteArray ReceivedBytes::take() {
    std::lock_guard<std::mutex> lock(mutex_);
    QByteArray taken;
    taken.swap(waiting_);
    return taken;
}

void ReceivedBytes::release(qint64 count) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ -= count;
    }
    room_.notify_all();
}

ReceivedBytes::Hold ReceivedBytes::hold(qint64 count) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        held_ += count;
    }
    // Keeps this object alive until the last hold goes.
    std::shared_ptr<ReceivedBytes> self = shared_from_this();
    return Hold(nullptr, [self, count](void*) { self->release(count); });
}

void ReceivedBytes::close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        closed_ = true;
        waiting_.clear();
    }
    room_.notify_all();
}
