#pragma once

#include <atomic>
#include <mutex>

#include "kvsdk_types.h"

// The write observer of a port: a bytes callback and its user pointer, where clearing it means
// the observer is done. Notify holds the lock across the call, so Set returns only after a call
// under way on a writing thread has ended; the caller may then free what the user pointer names.
// A port without an observer pays one atomic load per write. The observer must not set the slot
// it is called from (that would wait on itself).
class KVObserverSlot {
  public:
    void Set(KVIOBytesCallback callback, void* user) {
        std::lock_guard<std::mutex> lock(mutex_);
        callback_ = callback;
        user_ = user;
        present_.store(callback != nullptr, std::memory_order_release);
    }

    void Notify(const unsigned char* bytes, int count) const {
        if (!present_.load(std::memory_order_acquire)) return;
        std::lock_guard<std::mutex> lock(mutex_);
        if (callback_ != nullptr) callback_(bytes, count, user_);
    }

  private:
    mutable std::mutex mutex_;
    std::atomic<bool> present_{false};
    KVIOBytesCallback callback_ = nullptr;
    void* user_ = nullptr;
};
