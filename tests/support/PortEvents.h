#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>

// What a port reports through its read and closed callbacks, which run on the port's own
// threads; read it from the test's thread through the accessors.
struct PortEvents {
    std::mutex mutex;
    std::string bytes;
    std::atomic<int> closedCalls{0};

    static void OnRead(const unsigned char* data, int count, void* user) {
        auto* self = static_cast<PortEvents*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->bytes.append(reinterpret_cast<const char*>(data), count);
    }
    static void OnClosed(void* user) { ++static_cast<PortEvents*>(user)->closedCalls; }

    std::string Bytes() {
        std::lock_guard<std::mutex> lock(mutex);
        return bytes;
    }
    size_t Size() {
        std::lock_guard<std::mutex> lock(mutex);
        return bytes.size();
    }
};

// Waits up to `ms` for the condition, looking every millisecond.
template <typename Condition>
bool Eventually(Condition condition, int ms = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
