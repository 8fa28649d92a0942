#pragma once

#include <array>
#include <cstdint>
#include <mutex>

struct KVPrinterHandle;

// The process's live handles: at most 100, each with a count of the references held on it (one
// from its creation, one for every flat call in progress). A handle is live exactly while it is
// stored here; handles are compared by address. The lock is held only inside these operations;
// the object a final Release removes is destroyed after the lock is let go, since destruction
// waits for the port's threads, whose callbacks may call into the registry. When the final
// Release runs on one of those very threads (a callback's call outlived the owner's close), the
// object is destroyed on a thread of its own instead, which then waits for them.
class HandleRegistry {
  public:
    static constexpr int kCapacity = 100;

    static HandleRegistry& Instance();

    // Stores the handle in the lowest free entry with count 1; false for null or when full.
    bool Register(KVPrinterHandle* handle);
    // Adds a reference to a live handle; false for null or an unknown handle.
    bool Acquire(KVPrinterHandle* handle);
    // Drops a reference; the one that reaches 0 frees the entry, destroys the handle and returns
    // true. False otherwise (unknown handle, count already 0, references left).
    bool Release(KVPrinterHandle* handle);
    // Drops the reference the handle was created with, the first time only: a handle may be
    // closed again, also from its own closed callback, while calls on other threads still hold it.
    bool ReleaseCreationReference(KVPrinterHandle* handle);

  private:
    // Index of the handle's entry, or -1.
    int Find(const KVPrinterHandle* handle) const;
    // Drops one reference of a live entry under the lock; true when it was the last.
    bool DropReference(int index);
    static void Destroy(KVPrinterHandle* handle);

    std::mutex mutex_;
    std::array<KVPrinterHandle*, kCapacity> entries_{};
    std::array<int32_t, kCapacity> counts_{};
    std::array<bool, kCapacity> creationReleased_{};
};
