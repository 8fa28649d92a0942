#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <condition_variable>
#include <memory>
#include <mutex>

// Received bytes on their way from the port's reader thread to the window's thread, bounded.
// The reader adds what it read; the window's thread takes everything added since it last took,
// in one piece, so a printer that sends many small blocks costs the window one turn per take
// rather than one per block. Bytes count as held from their add until the window has handled
// them (release), and parts that handle them later on threads of their own (the trace) hold
// their share until they are done (hold). While kCapacity bytes are held the reader waits: a
// printer that floods is slowed down to what the window and the trace keep up with (the
// connection's flow control reaches the printer), and nothing piles up in between. Closing lets
// a waiting reader go and drops whatever is added after it. Every function is thread-safe.
class ReceivedBytes : public std::enable_shared_from_this<ReceivedBytes> {
  public:
    static constexpr qint64 kCapacity = 256 * 1024;
    // A share of the held bytes; released when its last copy goes.
    using Hold = std::shared_ptr<void>;

    // Adds the bytes, first waiting for room when `mayWait` (never on the thread that takes:
    // it alone makes room). True when they are the first since the last take, so that the
    // taker must be told; false also when closed.
    bool add(const char* bytes, int count, bool mayWait);
    // Everything added since the last take; it stays held until released.
    QByteArray take();
    void release(qint64 count);
    // Holds `count` more bytes until the returned share goes.
    Hold hold(qint64 count);
    void close();

  private:
    std::mutex mutex_;
    std::condition_variable room_;
    QByteArray waiting_;
    qint64 held_ = 0;
    bool closed_ = false;
};
