#include "port/KVThreadIO.h"

#include <algorithm>
#include <cstdio>
#include <thread>

#include "port/KVTimeBudget.h"

namespace {
// The reader's RawRead waits long; transports return early once the stop flag is set.
constexpr unsigned int kReaderReadTimeoutMs = 3600000;

thread_local bool onPortThread = false;
}  // namespace

bool KVThreadIO::OnPortThread() {
    return onPortThread;
}

KVThreadIO::KVThreadIO() : ring_(kRingCapacity) {}

KVThreadIO::~KVThreadIO() {
    stop_ = true;
    while (ReaderRunning()) std::this_thread::yield();
    while (closeThreadsFinished_.load() != closeThreadsRequested_.load()) {
        std::this_thread::yield();
    }
}

void KVThreadIO::WaitForThreadsToEnd() {
    StopReadThread();
    while (closeThreadsFinished_.load() != closeThreadsRequested_.load()) Sleep(1);
}

void KVThreadIO::StartReadThread() {
    const int32_t started = ++readersStarted_;
    stop_ = false;
    std::thread(ReaderLoop, this).detach();
    while (readersEntered_.load() != started) Sleep(1);
}

void KVThreadIO::StopReadThread() {
    stop_ = true;
    while (ReaderRunning()) Sleep(1);
}

void KVThreadIO::Skip(unsigned int count) {
    unsigned char discarded = 0;
    for (unsigned int i = 0; i < count && TakeFromRing(&discarded); ++i) {
    }
}

void KVThreadIO::SetReadChunkSize(unsigned int size) {
    readChunkSize_ = std::clamp(size, 1u, kMaxReadChunk);
}

void KVThreadIO::SkipAvailable() {
    unsigned char discarded = 0;
    while (TakeFromRing(&discarded)) {
    }
}

int KVThreadIO::Read(unsigned char* buffer, int length, unsigned int timeoutMs) {
    if (!ValidTransfer(buffer, length) || !IsOpened() || !ReaderRunning() || !IsReadable()) {
        return KV_ERROR_PORT;
    }
    const KVTimeBudget budget(timeoutMs);
    int count = 0;
    while (IsOpened() && !budget.Exceeded() && count < length) {
        if (TakeFromRing(buffer + count)) {
            ++count;
        } else {
            Sleep(1);
        }
    }
    return count;
}

unsigned int KVThreadIO::Available() const {
    return (ringWrite_.load() + kRingCapacity - ringRead_.load()) % kRingCapacity;
}

void KVThreadIO::ReaderLoop(KVThreadIO* port) {
    onPortThread = true;
    ++port->readersEntered_;
    unsigned char chunk[kMaxReadChunk];
    while (port->IsOpened() && !port->stop_) {
        const int size = static_cast<int>(port->readChunkSize_.load());
        if (!port->IsReadable()) {
            port->StartCloseThread();
            break;
        }
        const int result = port->RawRead(chunk, size, kReaderReadTimeoutMs, &port->stop_);
        if (result > 0) {
            port->NotifyRead(chunk, result);
            port->PutIntoRing(chunk, result);
        } else if (result == 0) {
            port->Sleep(1);
        } else {
            port->StartCloseThread();
            break;
        }
    }
    // Last touch of the port: once counted, its owner may destroy it.
    ++port->readersEnded_;
}

void KVThreadIO::StartCloseThread() {
    const int32_t requested = ++closeThreadsRequested_;
    std::printf("StartCloseThread %p started:%d\n", static_cast<void*>(this), requested);
    std::fflush(stdout);
    std::thread(CloseThreadFunction, this).detach();
    while (closeThreadsEntered_.load() != requested) Sleep(1);
}

void KVThreadIO::CloseThreadFunction(KVThreadIO* port) {
    onPortThread = true;
    const int32_t entered = ++port->closeThreadsEntered_;
    std::printf("closeThreadFunc  %p entered:%d\n", static_cast<void*>(port), entered);
    std::fflush(stdout);
    port->Close();
    ++port->closeThreadsFinished_;
}

void KVThreadIO::PutIntoRing(const unsigned char* bytes, int count) {
    for (int i = 0; i < count; ++i) {
        if (!IsOpened()) return;
        const uint32_t write = ringWrite_.load();
        const uint32_t next = (write + 1) % kRingCapacity;
        // Wait for a consumer to make space; give up only when the port is being closed, since
        // the closer waits for this thread to end.
        while (next == ringRead_.load()) {
            if (stop_ || !IsOpened()) return;
            Sleep(1);
        }
        ring_[write] = bytes[i];
        ringWrite_.store(next);
    }
}

bool KVThreadIO::TakeFromRing(unsigned char* byte) {
    const uint32_t read = ringRead_.load();
    if (read == ringWrite_.load()) return false;
    *byte = ring_[read];
    ringRead_.store((read + 1) % kRingCapacity);
    return true;
}
