#pragma once

#include <mutex>
#include <utility>

// A callback and its user pointer, set and read as one pair. Ports set callbacks on the caller's
// thread while their reader thread may be calling them, so the pair is guarded; the callback
// itself is called outside the lock.
template <typename Callback>
class KVCallbackSlot {
  public:
    void Set(Callback callback, void* user) {
        std::lock_guard<std::mutex> lock(mutex_);
        callback_ = callback;
        user_ = user;
    }

    std::pair<Callback, void*> Get() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return {callback_, user_};
    }

    // Calls the callback, if one is set, with the given arguments followed by the user pointer;
    // returns whether one was set.
    template <typename... Args>
    bool Notify(Args... args) const {
        const auto [callback, user] = Get();
        if (callback) callback(args..., user);
        return callback != nullptr;
    }

  private:
    mutable std::mutex mutex_;
    Callback callback_ = nullptr;
    void* user_ = nullptr;
};
