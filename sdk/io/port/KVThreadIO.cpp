#include "port/KVThreadIO.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

#include "port/KVDiagnostics.h"
#include "port/KVTimeBudget.h"

namespace {
// The reader's RawRead waits long; transports return early once the stop flag is set.
constexpr unsigned int kReaderReadTimeoutMs = 3600000;
// How long a reader facing a full ring looks again before it sleeps.
constexpr auto kSpinBeforeSleeping = std::chrono::microseconds(50);

// Tells the processor this is a wait loop (no system call, unlike a yield).
inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Looks at the condition until it holds (true) or the spin time is over (false).
template <typename Condition>
bool SpinUntil(Condition condition) {
    const auto end = std::chrono::steady_clock::now() + kSpinBeforeSleeping;
    do {
        for (int i = 0; i < 64; ++i) {
            if (condition()) return true;
            CpuRelax();
        }
    } while (std::chrono::steady_clock::now() < end);
    return condition();
}

thread_local bool onPortThread = false;
}  // namespace

bool KVThreadIO::OnPortThread() {
    return onPortThread;
}

KVThreadIO::KVThreadIO() = default;

KVThreadIO::~KVThreadIO() {
    stop_ = true;
    readerStop_.Raise();
    WakeRingWaiters();
    readers_.WaitUntilAllEnded();
    closeThreads_.WaitUntilAllEnded();
}

void KVThreadIO::WaitForThreadsToEnd() {
    StopReadThread();
    closeThreads_.WaitUntilAllEnded();
}

void KVThreadIO::StartReadThread() {
    const int32_t started = readers_.Starting();
    stop_ = false;
    readerStop_.Clear();
    std::thread(ReaderLoop, this).detach();
    readers_.WaitUntilEntered(started);
}

void KVThreadIO::StopReadThread() {
    stop_ = true;
    readerStop_.Raise();
    WakeRingWaiters();
    readers_.WaitUntilAllEnded();
}

void KVThreadIO::Close() {
    KVIO::Close();
    WakeRingWaiters();
}

void KVThreadIO::WakeRingWaiters() {
    { const std::lock_guard<std::mutex> lock(ringMutex_); }
    ringChanged_.notify_all();
}

void KVThreadIO::Skip(unsigned int count) {
    TakeFromRing(nullptr, count);
}

void KVThreadIO::SetReadChunkSize(unsigned int size) {
    readChunkSize_ = std::clamp(size, 1u, kMaxReadChunk);
}

void KVThreadIO::SkipAvailable() {
    TakeFromRing(nullptr, kRingCapacity);
}

int KVThreadIO::Read(unsigned char* buffer, int length, unsigned int timeoutMs) {
    return ReadBefore(buffer, length, KVTimeBudget(timeoutMs).Deadline());
}

int KVThreadIO::ReadBefore(unsigned char* buffer, int length,
                           std::chrono::steady_clock::time_point deadline) {
    if (!ValidTransfer(buffer, length) || !IsOpened() || !ReaderRunning() || !IsReadable()) {
        return KV_ERROR_PORT;
    }
    const auto timeLeft = [deadline] { return std::chrono::steady_clock::now() < deadline; };
    unsigned int count = 0;
    const unsigned int wanted = static_cast<unsigned int>(length);
    while (IsOpened() && timeLeft() && count < wanted) {
        count += TakeFromRing(buffer + count, wanted - count);
        if (count == wanted) break;
        count += ReceiveDirectly(buffer + count, wanted - count, deadline);
        // A stopping reader means the port is closing: what is in the ring is still taken,
        // then the read ends once the close is done (callers look at the port next).
        if (stop_ && Available() == 0) {
            WaitUntilClosed(deadline);
            break;
        }
    }
    return static_cast<int>(count);
}

unsigned int KVThreadIO::ReceiveDirectly(unsigned char* destination, unsigned int wanted,
                                         std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(ringMutex_);
    // One Read at a time is served directly; another waits for its turn.
    ringChanged_.wait_until(lock, deadline,
                            [this] { return pending_ == nullptr || stop_ || !IsOpened(); });
    // Bytes in the ring come first: the caller takes them and asks again.
    if (pending_ != nullptr || stop_ || Available() > 0) return 0;
    PendingRead pending{destination, wanted, 0};
    pending_ = &pending;
    ringChanged_.wait_until(
        lock, deadline, [&] { return pending.filled == pending.wanted || stop_ || !IsOpened(); });
    pending_ = nullptr;
    lock.unlock();
    ringChanged_.notify_all();
    return pending.filled;
}

void KVThreadIO::WaitUntilClosed(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(ringMutex_);
    ringChanged_.wait_until(lock, deadline, [this] { return !IsOpened(); });
}

unsigned int KVThreadIO::Available() const {
    return ring_.Size();
}

void KVThreadIO::ReaderLoop(KVThreadIO* port) {
    onPortThread = true;
    port->readers_.Enter();
    unsigned char chunk[kMaxReadChunk];
    while (port->IsOpened() && !port->stop_) {
        const int size = static_cast<int>(port->readChunkSize_.load());
        if (!port->IsReadable()) {
            port->StartCloseThread();
            break;
        }
        const int result = port->RawRead(chunk, size, kReaderReadTimeoutMs, &port->stop_);
        if (result > 0) {
            const bool handedOver = port->HandOver(chunk, result);
            port->PutIntoRing(chunk, result, handedOver);
        } else if (result == 0) {
            // Woken without input: the stop signal, or a descriptor that said ready without
            // bytes, which is looked at again after a pause rather than at once.
            if (!port->stop_) port->Sleep(1);
        } else {
            port->StartCloseThread();
            break;
        }
    }
    // Last touch of the port: once counted, its owner may destroy it.
    port->readers_.End();
}

bool KVThreadIO::HandOver(const unsigned char* bytes, int count) {
    if (!readCallbackSet_) {
        const std::lock_guard<std::recursive_mutex> lock(earlyMutex_);
        if (!readCallbackSet_) {
            early_.Keep(bytes, static_cast<unsigned int>(count));
            return true;
        }
    }
    return NotifyRead(bytes, count);
}

void KVThreadIO::SetReadCallback(KVIOBytesCallback callback, void* user) {
    if (readCallbackSet_) {
        KVIO::SetReadCallback(callback, user);
        WakeRingWaiters();
        return;
    }
    const std::lock_guard<std::recursive_mutex> lock(earlyMutex_);
    KVIO::SetReadCallback(callback, user);
    if (callback == nullptr || readCallbackSet_) return;
    const std::vector<unsigned char> kept = early_.TakeUntaken();
    // The reader waits for the lock meanwhile, so its next chunk comes after these.
    if (!kept.empty()) callback(kept.data(), static_cast<int>(kept.size()), user);
    readCallbackSet_ = true;
    // A reader waiting on a full ring may now let the oldest bytes give way.
    WakeRingWaiters();
}

void KVThreadIO::StartCloseThread() {
    const int32_t requested = closeThreads_.Starting();
    KVDiagnostics::Print(stdout, "StartCloseThread %p started:%d\n", static_cast<void*>(this),
                         requested);
    std::thread(CloseThreadFunction, this).detach();
    closeThreads_.WaitUntilEntered(requested);
}

void KVThreadIO::CloseThreadFunction(KVThreadIO* port) {
    onPortThread = true;
    const int32_t entered = port->closeThreads_.Enter();
    KVDiagnostics::Print(stdout, "closeThreadFunc  %p entered:%d\n", static_cast<void*>(port),
                         entered);
    port->Close();
    port->closeThreads_.End();
}

void KVThreadIO::PutIntoRing(const unsigned char* bytes, int count, bool handedOver) {
    unsigned int done = 0;
    const unsigned int total = static_cast<unsigned int>(count);
    while (done < total) {
        if (!IsOpened()) return;
        std::unique_lock<std::mutex> lock(ringMutex_);
        if (!handedOver) notHandedOverEnd_ = stored_ + (total - done);
        if (pending_ != nullptr && pending_->filled < pending_->wanted && Available() == 0) {
            // A Read is waiting on an empty ring: its buffer takes the bytes directly. Once it
            // is full, later bytes go to the ring behind them, whether or not the Read has
            // woken yet.
            PendingRead& pending = *pending_;
            const unsigned int moved = std::min(total - done, pending.wanted - pending.filled);
            std::memcpy(pending.destination + pending.filled, bytes + done, moved);
            pending.filled += moved;
            done += moved;
            stored_ += moved;
            early_.CountTaken(moved);
            if (pending.filled == pending.wanted) {
                lock.unlock();
                ringChanged_.notify_all();
            }
            continue;
        }
        if (FreeSpace() == 0 && RingMayGiveWay()) GiveWay(total - done);
        if (FreeSpace() == 0) {
            // Wait for a consumer to make space; give up only when the port is being closed,
            // since the closer waits for this thread to end. A Read may have come meanwhile
            // and lent its buffer, so everything is looked at again. While bytes stream, the
            // reading side is usually back within microseconds: a short look before sleeping
            // spares a wake-up and two context switches per ring's worth.
            lock.unlock();
            if (SpinUntil([this] { return FreeSpace() > 0 || stop_; })) {
                if (FreeSpace() == 0) return;  // told to stop with the ring still full
                continue;
            }
            lock.lock();
            spaceWanted_ = kWakeBatch;
            ringChanged_.wait(lock, [this] {
                return FreeSpace() >= kWakeBatch || RingMayGiveWay() || stop_ || !IsOpened();
            });
            spaceWanted_ = 0;
            if (stop_ || !IsOpened()) return;
            continue;
        }
        const unsigned int put = ring_.Put(bytes + done, total - done);
        done += put;
        stored_ += put;
    }
}

bool KVThreadIO::RingMayGiveWay() const {
    return readCallbackSet_ && HasReadCallback() && stored_ - Available() >= notHandedOverEnd_;
}

void KVThreadIO::GiveWay(unsigned int count) {
    ring_.Take(nullptr, count);
}

unsigned int KVThreadIO::TakeFromRing(unsigned char* buffer, unsigned int count) {
    unsigned int taken = 0;
    bool wakeReader = false;
    {
        const std::lock_guard<std::mutex> lock(ringMutex_);
        taken = ring_.Take(buffer, count);
        if (taken == 0) return 0;
        early_.CountTaken(taken);
        // The reader waits for half a ring of room before it goes on.
        wakeReader = spaceWanted_.load() != 0 && FreeSpace() >= kWakeBatch;
    }
    if (wakeReader) ringChanged_.notify_all();
    return taken;
}
