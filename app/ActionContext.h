#pragma once

#include <QString>
#include <atomic>
#include <mutex>

#include "PrintAction.h"
#include "kvsdk.h"

// What one running print action works with: the printer's handle, the notices it collects for
// the operator, its progress and whether it was cancelled. The action's steps use it on the
// session's thread; the window's thread reads the progress and may cancel at any time.
class ActionContext {
  public:
    explicit ActionContext(KVPrinterHandle* handle) : handle_(handle) {}
    ActionContext(const ActionContext&) = delete;
    ActionContext& operator=(const ActionContext&) = delete;

    KVPrinterHandle* handle() const { return handle_.load(); }
    // An action that opens ports of its own (the port test loop) names the one it is using, so
    // that a cancel can close it.
    void useHandle(KVPrinterHandle* handle) { handle_.store(handle); }

    void warn(const QString& text);
    void inform(const QString& title, const QString& text);
    // The notices so far; read them once the steps have returned.
    ActionNotices notices() const;

    void cancel() { cancelled_.store(true); }
    bool cancelled() const { return cancelled_.load(); }

    // Bytes the action means to write in raw pieces, and bytes the port has taken of them. An
    // action made of flat calls alone has no total.
    void addToTotal(qint64 bytes) { total_ += bytes; }
    void addTaken(qint64 bytes) { taken_ += bytes; }
    qint64 total() const { return total_.load(); }
    qint64 taken() const { return taken_.load(); }

  private:
    std::atomic<KVPrinterHandle*> handle_;
    std::atomic<bool> cancelled_{false};
    std::atomic<qint64> total_{0};
    std::atomic<qint64> taken_{0};
    mutable std::mutex noticesMutex_;
    ActionNotices notices_;
};
