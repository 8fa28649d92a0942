#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

#include "kvsdk_types.h"
#include "port/KVCallbackSlot.h"
#include "port/KVObserverSlot.h"

// The abstract port. Transports override the primitives (Open, IsOpened, DoClose, RawWrite,
// RawRead, Sleep, SkipAvailable, Flush); the composites below them are built once here on those
// primitives and never overridden.
//
// Results: a count >= 0, or one of the KVResultCode values of the public header: KV_ERROR_PORT
// (not open, not readable or writable, transport failure), KV_ERROR_WRITE, KV_ERROR_READ,
// KV_ERROR_TIMEOUT (a request got no answer within its budget).
//
// Threads: Close may be called from any thread, also concurrently; exactly one caller closes.
// Nothing else is locked: reads and writes racing a Close fail rather than crash. Callbacks run
// on the thread that did the read, write or close. The port never owns buffers, callbacks or
// user pointers. Destroying a port does not close it; owners close first.
class KVIO {
  public:
    KVIO() = default;
    KVIO(const KVIO&) = delete;
    KVIO& operator=(const KVIO&) = delete;
    virtual ~KVIO() = default;

    // Opens the transport named by the text; the text's meaning is the transport's.
    virtual bool Open(const char* name);
    // Second narrow form: forwards to Open(const char*).
    virtual bool Open(const std::string& name);
    // Converts the name to the locale's encoding, then Open(const char*).
    virtual bool Open(const char16_t* name);

    virtual bool IsOpened();
    virtual bool IsReadable();
    virtual bool IsWritable();

    // The transport's own closing work, without callbacks. Callers use Close.
    virtual void DoClose();
    // Closes an open port and then calls the closed callback, at most once per open. A second
    // caller arriving while a first is inside returns at once.
    virtual void Close();

    virtual void Sleep(unsigned int ms);
    virtual void SkipAvailable();
    // Discards up to `count` received bytes not yet read; never waits. Ports without a receive
    // buffer have nothing to discard.
    virtual void Skip(unsigned int count);
    virtual void Flush();
    // Written bytes the transport took that have not left the machine yet (a socket's or a
    // line driver's output queue); 0 where the transport cannot tell.
    virtual int UnsentByteCount();
    // Drops those bytes where the transport can without breaking what follows; returns how many
    // it dropped (0 where it cannot).
    virtual int DiscardUnsent();

    // One write attempt; no state check, no callback. May write fewer bytes than asked.
    virtual int RawWrite(const unsigned char* bytes, int length, unsigned int timeoutMs);
    // RawWrite on an open, writable port; reports a positive count to the write callback.
    virtual int Write(const unsigned char* bytes, int length, unsigned int timeoutMs);
    // One read attempt waiting at most the time-out, returning early once *cancel is true.
    virtual int RawRead(unsigned char* buffer, int length, unsigned int timeoutMs,
                        const std::atomic<bool>* cancel);
    // RawRead on an open, readable port; reports a positive count to the read callback.
    virtual int Read(unsigned char* buffer, int length, unsigned int timeoutMs,
                     const std::atomic<bool>* cancel);
    virtual int Read(unsigned char* buffer, int length, unsigned int timeoutMs);
    // Second form: forwards to the three-argument Read.
    virtual int Read(char* buffer, int length, unsigned int timeoutMs);
    // Read that waits until `deadline` at most, to the millisecond rather than in the whole
    // seconds of a time budget: an exchange keeps its caller's time-out across several reads.
    virtual int ReadBefore(unsigned char* buffer, int length,
                           std::chrono::steady_clock::time_point deadline);

    // Composites, each limited by the time budget of its time-out (see KVTimeBudget).
    // Reads until the terminator (included), `max` bytes, the budget or a failed read, whose
    // negative code is returned.
    int ReadUntilByte(unsigned char* buffer, int max, unsigned int timeoutMs, unsigned char end);
    // Reads until the pattern has been seen. The matcher falls back to the pattern's first byte
    // only, so a pattern whose prefix recurs inside it can be missed ("AAB" in "AAAB").
    int ReadUntilPattern(unsigned char* buffer, int max, unsigned int timeoutMs,
                         const unsigned char* pattern, int patternLength, bool* found);
    int ReadFully(unsigned char* buffer, int length, unsigned int timeoutMs);
    int WriteFully(const unsigned char* bytes, int length, unsigned int timeoutMs);
    // Sends the request, waits a second for a one-byte answer, and sends again until answered;
    // returns the byte (0-255) or KV_ERROR_TIMEOUT when the budget runs out.
    int WriteAndReadByte(const unsigned char* bytes, int length, unsigned int timeoutMs);
    // Writes a request whole: 0 when every byte went out, KV_ERROR_WRITE when only some did,
    // or the write's own negative result.
    int WriteRequest(const unsigned char* bytes, int length, unsigned int timeoutMs);
    // Writes the request, then reads `replyLength` bytes within the budget.
    int WriteThenRead(const unsigned char* bytes, int length, unsigned char* reply, int replyLength,
                      unsigned int timeoutMs);

    virtual void SetReadCallback(KVIOBytesCallback callback, void* user);
    // The write callback is the port's observer: clearing it (null) returns once a call under
    // way on a writing thread has ended, and no call starts after that (see KVObserverSlot).
    virtual void SetWriteCallback(KVIOBytesCallback callback, void* user);
    // On a port that has already closed and told nobody, the callback is called at once, on
    // the caller's thread, before this returns.
    virtual void SetClosedCallback(KVIOClosedCallback callback, void* user);

  protected:
    // A transfer needs a buffer for a positive count and no negative count; Read and Write give
    // KV_ERROR_PORT otherwise, so no transport touches memory it was not given.
    static bool ValidTransfer(const unsigned char* buffer, int length);
    // Gives the bytes to the read callback; false when none is set.
    bool NotifyRead(const unsigned char* bytes, int count) const;
    bool HasReadCallback() const { return readCallback_.Get().first != nullptr; }
    void NotifyWritten(const unsigned char* bytes, int count) const;

  private:
    bool CanRead() { return IsOpened() && IsReadable(); }
    bool CanWrite() { return IsOpened() && IsWritable(); }
    // RawWrite with the write callback told of a positive count.
    int ReportedRawWrite(const unsigned char* bytes, int length, unsigned int timeoutMs);
    // Calls the closed callback, or remembers that nobody was told.
    void NotifyClosed();

    KVCallbackSlot<KVIOBytesCallback> readCallback_;
    KVObserverSlot writeCallback_;
    KVCallbackSlot<KVIOClosedCallback> closedCallback_;
    std::atomic<int32_t> closeGuard_{0};
    // Whether the port closed, and whether a closed callback heard of it: set together, so that
    // a callback set while the port closes is called exactly once.
    std::mutex closedMutex_;
    bool closed_ = false;
    bool closedNotified_ = false;
};
