#pragma once

#include <array>
#include <cstdint>
#include <mutex>

struct KVPrinterHandle;

// The process's live handles: at most 100, each with a count of the references held on it (one
// from its creation, one for every flat call in progress). What a caller holds is a token, not
// the object's address: the entry's index in its low bits and a serial number above, counted up
// for the life of the process, so a token names one opening only. A token whose port was closed
// stays unknown for ever, however many ports are opened after it, even when the allocator hands
// the next handle object the same address; a program calling through a stale token gets the
// failure value instead of acting on another printer.
// The lock is held only inside these operations; the object a final Release removes is destroyed
// after the lock is let go, since destruction waits for the port's threads, whose callbacks may
// call into the registry. When the final Release runs on one of those very threads (a callback's
// call outlived the owner's close), the object is destroyed on a thread of its own instead,
// which then waits for them.
class HandleRegistry {
  public:
    static constexpr int kCapacity = 100;

    static HandleRegistry& Instance();

    // Stores the object in the lowest free entry with count 1 and returns its new token; null
    // for a null object or when every entry is taken. The registry owns the object from then on.
    KVPrinterHandle* Register(KVPrinterHandle* object);
    // Adds a reference to the object of a live token that has not been closed and returns that
    // object; null for null, unknown, stale or closed tokens.
    KVPrinterHandle* Acquire(KVPrinterHandle* token);
    // Drops a reference; the one that reaches 0 frees the entry, destroys the object and returns
    // true. False otherwise (unknown token, count already 0, references left).
    bool Release(KVPrinterHandle* token);
    // Drops the reference the token was created with, the first time only, after which the token
    // is refused to new calls: a handle may be closed again, also from its own closed callback,
    // while calls on other threads still hold it.
    bool ReleaseCreationReference(KVPrinterHandle* token);
    // Whether any reference still holds the token's entry, closed or not.
    bool Holds(KVPrinterHandle* token);

  private:
    struct Entry {
        KVPrinterHandle* object = nullptr;
        uintptr_t token = 0;
        int32_t count = 0;
        bool creationReleased = false;
    };
    static constexpr int kIndexBits = 7;
    static_assert(kCapacity <= (1 << kIndexBits), "the entry index must fit below the serial");

    // The live entry a token names, or null.
    Entry* Find(KVPrinterHandle* token);
    // Drops one reference of a live entry under the lock; the object when it was the last.
    static KVPrinterHandle* DropReference(Entry& entry);
    static void Destroy(KVPrinterHandle* object);

    std::mutex mutex_;
    std::array<Entry, kCapacity> entries_{};
    uintptr_t lastSerial_ = 0;
};
