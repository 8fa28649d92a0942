#pragma once

#include <QString>
#include <atomic>
#include <mutex>

#include "kvsdk.h"
#include "session/PrintAction.h"

// What one running print action works with: the printer's handle, the notices it collects for
// the operator, its progress and whether it was cancelled. The action's steps use it on the
// session's thread; the window's thread reads the progress and may cancel at any time, and the
// SDK's thread that sees the port go away may mark the action lost.
class ActionContext {
  public:
    explicit ActionContext(KVPrinterHandle* handle) : handle_(handle) { noteProgress(); }
    ActionContext(const ActionContext&) = delete;
    ActionContext& operator=(const ActionContext&) = delete;

    KVPrinterHandle* handle() const { return handle_.load(); }
    // An action that opens ports of its own (the port test loop) names the one it is using, so
    // that a cancel can close it.
    void useHandle(KVPrinterHandle* handle) { handle_.store(handle); }

    void warn(const QString& text);
    void inform(const QString& title, const QString& text);
    void tell(const ActionNotice& notice);
    // The notices so far; read them once the steps have returned.
    ActionNotices notices() const;

    void cancel() { cancelled_.store(true); }
    bool cancelled() const { return cancelled_.load(); }
    // The port went away under the action: it is cancelled, and what it would tell the operator
    // is part of that one event, not a notice of its own.
    void markLost() {
        lost_.store(true);
        cancel();
    }
    bool lost() const { return lost_.load(); }

    // Bytes the action means to write in raw pieces; bytes the port has taken of them; bytes of
    // those the port dropped on a cancel before they left; and bytes that left the machine (what
    // the printer has). An action made of flat calls alone has no total.
    void addToTotal(qint64 bytes) { total_ += bytes; }
    void addTaken(qint64 bytes) { taken_ += bytes; }
    void addDropped(qint64 bytes) { dropped_ += bytes; }
    qint64 total() const { return total_.load(); }
    qint64 taken() const { return taken_.load(); }
    qint64 sent() const { return sent_.load(); }
    // Counts as sent what the port took, less what it dropped and the `unsent` bytes it still
    // holds; a rise is progress. Never goes back.
    void updateSent(qint64 unsent);

    // The printer took bytes now (the action started, or its sent count rose).
    void noteProgress();
    // Milliseconds since the printer last took bytes of this action (or since it started).
    qint64 millisecondsSinceProgress() const;

  private:
    std::atomic<KVPrinterHandle*> handle_;
    std::atomic<bool> cancelled_{false};
    std::atomic<qint64> total_{0};
    std::atomic<qint64> taken_{0};
    std::atomic<qint64> dropped_{0};
    std::atomic<qint64> sent_{0};
    std::atomic<qint64> lastProgressMs_{0};
    std::atomic<bool> lost_{false};
    mutable std::mutex noticesMutex_;
    ActionNotices notices_;
};
