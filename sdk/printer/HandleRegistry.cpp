#include "HandleRegistry.h"

#include <thread>

#include "KVPrinterHandle.h"
#include "port/KVThreadIO.h"

HandleRegistry& HandleRegistry::Instance() {
    static HandleRegistry registry;
    return registry;
}

bool HandleRegistry::Register(KVPrinterHandle* handle) {
    if (handle == nullptr) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    const int free = Find(nullptr);
    if (free < 0) return false;
    entries_[free] = handle;
    counts_[free] = 1;
    creationReleased_[free] = false;
    return true;
}

bool HandleRegistry::Acquire(KVPrinterHandle* handle) {
    if (handle == nullptr) return false;
    std::lock_guard<std::mutex> lock(mutex_);
    const int index = Find(handle);
    if (index < 0) return false;
    ++counts_[index];
    return true;
}

bool HandleRegistry::Release(KVPrinterHandle* handle) {
    if (handle == nullptr) return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const int index = Find(handle);
        if (index < 0 || !DropReference(index)) return false;
    }
    Destroy(handle);
    return true;
}

bool HandleRegistry::ReleaseCreationReference(KVPrinterHandle* handle) {
    if (handle == nullptr) return false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        const int index = Find(handle);
        if (index < 0 || creationReleased_[index]) return false;
        creationReleased_[index] = true;
        if (!DropReference(index)) return false;
    }
    Destroy(handle);
    return true;
}

bool HandleRegistry::DropReference(int index) {
    if (counts_[index] == 0 || --counts_[index] != 0) return false;
    entries_[index] = nullptr;
    return true;
}

void HandleRegistry::Destroy(KVPrinterHandle* handle) {
    if (!KVThreadIO::OnPortThread()) {
        delete handle;
        return;
    }
    try {
        std::thread([handle] { delete handle; }).detach();
    } catch (...) {
        // No thread to hand it to: the object is left behind, since destroying it here would
        // wait for this very thread.
    }
}

int HandleRegistry::Find(const KVPrinterHandle* handle) const {
    for (int i = 0; i < kCapacity; ++i) {
        if (entries_[i] == handle) return i;
    }
    return -1;
}
