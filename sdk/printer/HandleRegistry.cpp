/*
 * Maps tokens to handle objects through a fixed table guarded by one mutex. Register fills an
 * entry with count 1, Acquire and Release bracket a use of the object, and
 * ReleaseCreationReference closes the token to new Acquire calls while earlier references keep the
 * object alive. Whichever drop brings the count to 0 clears the entry under the lock, and the
 * object then goes to Destroy outside it.
 */
#include "HandleRegistry.h"

#include <thread>

#include "KVPrinterHandle.h"
#include "port/KVThreadIO.h"

HandleRegistry& HandleRegistry::Instance() {
    static HandleRegistry registry;
    return registry;
}

KVPrinterHandle* HandleRegistry::Register(KVPrinterHandle* object) {
    if (object == nullptr) return nullptr;
    std::lock_guard<std::mutex> lock(mutex_);
    for (int i = 0; i < kCapacity; ++i) {
        Entry& entry = entries_[i];
        if (entry.object != nullptr) continue;
        // With 64-bit addresses the serial wraps after 2^57 openings: years at one a nanosecond.
        entry = Entry{object, ++lastSerial_ << kIndexBits | static_cast<uintptr_t>(i), 1, false};
        return reinterpret_cast<KVPrinterHandle*>(entry.token);
    }
    return nullptr;
}

KVPrinterHandle* HandleRegistry::Acquire(KVPrinterHandle* token) {
    std::lock_guard<std::mutex> lock(mutex_);
    Entry* entry = Find(token);
    if (entry == nullptr || entry->creationReleased) return nullptr;
    ++entry->count;
    return entry->object;
}

bool HandleRegistry::Release(KVPrinterHandle* token) {
    KVPrinterHandle* last = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Entry* entry = Find(token);
        if (entry == nullptr || (last = DropReference(*entry)) == nullptr) return false;
    }
    Destroy(last);
    return true;
}

bool HandleRegistry::ReleaseCreationReference(KVPrinterHandle* token) {
    KVPrinterHandle* last = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Entry* entry = Find(token);
        if (entry == nullptr || entry->creationReleased) return false;
        // Set before the drop, so that a repeated close stops at the check above and cannot take a
        // reference that belongs to a running call.
        entry->creationReleased = true;
        if ((last = DropReference(*entry)) == nullptr) return false;
    }
    Destroy(last);
    return true;
}

bool HandleRegistry::Holds(KVPrinterHandle* token) {
    std::lock_guard<std::mutex> lock(mutex_);
    return Find(token) != nullptr;
}

KVPrinterHandle* HandleRegistry::DropReference(Entry& entry) {
    if (entry.count == 0 || --entry.count != 0) return nullptr;
    KVPrinterHandle* object = entry.object;
    // Frees the slot and makes the old token unknown in the same locked step, so no later Acquire
    // can reach the object about to be deleted.
    entry = Entry{};
    return object;
}

void HandleRegistry::Destroy(KVPrinterHandle* object) {
    if (!KVThreadIO::OnPortThread()) {
        delete object;
        return;
    }
    try {
        std::thread([object] { delete object; }).detach();
    } catch (...) {
        // No thread to hand it to: the object is left behind, since destroying it here would
        // wait for this very thread.
    }
}

HandleRegistry::Entry* HandleRegistry::Find(KVPrinterHandle* token) {
    const auto value = reinterpret_cast<uintptr_t>(token);
    const uintptr_t index = value & ((uintptr_t{1} << kIndexBits) - 1);
    // Seven index bits can also say 100 to 127, which lie past the table.
    if (value == 0 || index >= kCapacity) return nullptr;
    Entry& entry = entries_[index];
    // The whole token is compared because slots are reused: entry 0 may now hold 3 << 7 = 384,
    // which the old token 128 does not match.
    return entry.object != nullptr && entry.token == value ? &entry : nullptr;
}
