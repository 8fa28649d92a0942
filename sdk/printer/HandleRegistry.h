#pragma once

#include <array>
#include <cstdint>
#include <mutex>

class KVPrinterHandle;

// The process's live handles: at most 100, each with a count of the references held on it (one
// from its creation, one for every flat call in progress). A handle is live exactly while it is
// stored here; handles are compared by address. The lock is held only inside these three
// operations; the object a final Release removes is destroyed after the lock is let go, since
// destruction waits for the port's threads, whose callbacks may call into the registry.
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

  private:
    // Index of the handle's entry, or -1.
    int Find(const KVPrinterHandle* handle) const;

    std::mutex mutex_;
    std::array<KVPrinterHandle*, kCapacity> entries_{};
    std::array<int32_t, kCapacity> counts_{};
};
