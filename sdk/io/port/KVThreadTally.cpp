#include "port/KVThreadTally.h"

int32_t KVThreadTally::Starting() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return ++started_;
}

int32_t KVThreadTally::Enter() {
    const std::lock_guard<std::mutex> lock(mutex_);
    changed_.notify_all();
    return ++entered_;
}

void KVThreadTally::End() {
    // Told while the lock is held: a waiter that then destroys the port cannot do so before this
    // thread has let go of the lock, and the thread touches nothing after that.
    const std::lock_guard<std::mutex> lock(mutex_);
    ++ended_;
    changed_.notify_all();
}

void KVThreadTally::WaitUntilEntered(int32_t number) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return entered_ >= number; });
}

void KVThreadTally::WaitUntilAllEnded() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return ended_ == started_; });
}

bool KVThreadTally::AnyRunning() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return ended_ != started_;
}
