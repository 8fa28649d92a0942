#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "port/KVByteRing.h"
#include "port/KVEarlyBytes.h"
#include "port/KVIO.h"
#include "port/KVThreadTally.h"
#include "posix/StopSignal.h"

// Base of the ports that receive on their own. Once a transport is open it starts a reader
// thread that calls RawRead in a loop, hands every chunk to the read callback and stores it in
// a ring of 16383 bytes (KVByteRing); Read takes bytes from the ring. Until a read callback is
// first set, the chunks are also kept aside (KVEarlyBytes: those no Read or Skip has taken yet),
// and the first callback set gets them before anything later: a printer's greeting or a reply
// already streaming when the port opens is not lost to a caller that sets its callback after the
// open returns.
//
// A full ring: while a read callback is set, the oldest bytes in the ring give way to new ones,
// as long as the callback already had them, so the callback is given every byte and the reader
// never waits for a Read that may never come. A Read on such a port then gets the latest 16383
// bytes, with a gap where older ones gave way. Bytes that no callback was given (those that came
// while the callback was turned off) never give way, and without a callback the reader waits for
// a Read or Skip to make room: then no received byte is ever dropped.
//
// Waiting: the reader's RawRead sleeps in the kernel until input arrives or the stop signal is
// raised (transports wait on ReaderStop() beside their descriptor); a Read sleeps on a condition
// variable until bytes arrive, the reader stops, the port closes or its budget ends; a reader
// facing a full ring that may not give way sleeps until a Read or Skip makes room, or a callback
// is set; starting and stopping the reader and close threads sleeps until their counts say they
// ran or ended (KVThreadTally). Bytes move in bulk. Two waits look again instead: a reader
// facing a full ring first looks for up to 50 us before it sleeps (while bytes stream, the
// reading side is usually back within microseconds, and a sleep costs two context switches);
// and a RawRead that comes back with nothing although the reader was not told to stop (a
// descriptor that said ready without bytes) is tried again after the transport's Sleep(1), so
// such a line cannot keep a processor busy.
//
// When the reader sees the transport fail it cannot close the port itself (closing waits for
// the reader), so it starts a short-lived close thread that runs the guarded Close, which fires
// the closed callback.
//
// Contract for transports: call StartReadThread at the end of a successful Open and
// StopReadThread in DoClose before releasing the handle. The most derived class calls
// WaitForThreadsToEnd first in its destructor, while its RawRead and DoClose still exist.
// Callbacks must not close or destroy their own port.
class KVThreadIO : public virtual KVIO {
  public:
    // The ring holds one byte less: 16383, the figure the public header gives.
    static constexpr unsigned int kRingCapacity = 16384;
    static constexpr unsigned int kMaxReadChunk = 1024;

    KVThreadIO();
    ~KVThreadIO() override;

    virtual void StartReadThread();
    virtual void StopReadThread();
    void Skip(unsigned int count) override;
    // Most bytes the reader asks for per RawRead, kept within 1..1024.
    virtual void SetReadChunkSize(unsigned int size);

    void SkipAvailable() override;
    // Closes as KVIO does, then wakes a Read that waits for the close to end.
    void Close() override;
    // The first callback set is first given, on the calling thread before this returns, the
    // bytes kept since the open; every later chunk follows on the reader thread, in order.
    void SetReadCallback(KVIOBytesCallback callback, void* user) override;
    // Waits up to the time budget for `length` bytes from the ring; fewer only when the budget
    // runs out or the port closes. -1 when the port is closed or no reader runs. Does not call
    // the read callback: the reader already did.
    int Read(unsigned char* buffer, int length, unsigned int timeoutMs) override;
    int ReadBefore(unsigned char* buffer, int length,
                   std::chrono::steady_clock::time_point deadline) override;
    using KVIO::Read;

    unsigned int GetReadChunkSize() const { return readChunkSize_; }
    // True on a reader or close thread of any port: code there must not destroy an object that
    // waits for that port's threads.
    static bool OnPortThread();
    // Bytes received and not yet read.
    unsigned int Available() const;

  protected:
    // Stops the reader and waits for a running close thread; see the class comment.
    void WaitForThreadsToEnd();
    // Raised when the reader is told to stop; a transport's RawRead waits on it with its input.
    const StopSignal& ReaderStop() const { return readerStop_; }

  private:
    static void ReaderLoop(KVThreadIO* port);
    // Gives a received chunk to the read callback, or keeps it while none was ever set (the first
    // callback will get it). False when the chunk goes to nobody: the callback is turned off.
    bool HandOver(const unsigned char* bytes, int count);
    static void CloseThreadFunction(KVThreadIO* port);
    void StartCloseThread();
    // Stores received bytes in order, making room by giving way or by waiting for a consumer
    // (see the class comment); gives up when the port closes. `handedOver` tells whether a
    // callback had the bytes.
    void PutIntoRing(const unsigned char* bytes, int count, bool handedOver);
    // Whether the oldest bytes in the ring may give way to new ones: a callback is set and had
    // them. Called with ringMutex_ held.
    bool RingMayGiveWay() const;
    // Drops up to `count` of the oldest bytes in the ring. Called with ringMutex_ held.
    void GiveWay(unsigned int count);
    // Moves up to `count` bytes out of the ring (into `buffer`, or nowhere when it is null);
    // returns how many.
    unsigned int TakeFromRing(unsigned char* buffer, unsigned int count);
    unsigned int FreeSpace() const { return ring_.Free(); }
    // With the ring empty, lends `destination` to the reader thread, which puts received bytes
    // straight into it, and sleeps until `wanted` came, the reader stops, the port closes or the
    // deadline passes; returns how many came. Returns 0 at once when the ring holds bytes.
    unsigned int ReceiveDirectly(unsigned char* destination, unsigned int wanted,
                                 std::chrono::steady_clock::time_point deadline);
    // Sleeps until the port is closed or the deadline passes.
    void WaitUntilClosed(std::chrono::steady_clock::time_point deadline);
    // Wakes every thread waiting on the ring, after a change it may be waiting for.
    void WakeRingWaiters();
    bool ReaderRunning() const { return readers_.AnyRunning(); }

    KVByteRing ring_{kRingCapacity - 1};
    // A Read waiting on an empty ring: the buffer the reader thread fills directly, so a large
    // Read is woken once, when it is full, instead of once per ring's worth.
    struct PendingRead {
        unsigned char* destination;
        unsigned int wanted;
        unsigned int filled;
    };
    // A reader facing a full ring sleeps until half of it is free.
    static constexpr unsigned int kWakeBatch = kRingCapacity / 2;
    // Guards pending_ and every change of the ring: the reader's puts and giving way, the
    // consumers' takes. Bytes go to a waiting Read only while the ring is empty, so order is
    // kept.
    std::mutex ringMutex_;
    std::condition_variable ringChanged_;
    PendingRead* pending_ = nullptr;
    std::atomic<unsigned int> spaceWanted_{0};
    // Received bytes numbered from the port's first: how many went into the ring or to a waiting
    // Read, and the end of the last chunk no callback was given (those may not give way). The
    // ring's oldest byte is number stored_ - Available(). Written by the reader, under
    // ringMutex_.
    uint64_t stored_ = 0;
    uint64_t notHandedOverEnd_ = 0;
    StopSignal readerStop_;

    KVThreadTally readers_;
    std::atomic<bool> stop_{false};
    std::atomic<unsigned int> readChunkSize_{64};

    // The lock orders the reader's keeping of early bytes against the callback's first set.
    std::recursive_mutex earlyMutex_;
    KVEarlyBytes early_;
    std::atomic<bool> readCallbackSet_{false};

    KVThreadTally closeThreads_;
};
