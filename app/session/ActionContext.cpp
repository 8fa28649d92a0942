/*
 * Keeps the progress and the notices of one running action for several threads. Progress lives in
 * atomics, notices behind a mutex; a rise in the sent count also restarts the clock that
 * millisecondsSinceProgress reads.
 */
#include "session/ActionContext.h"

#include <algorithm>
#include <chrono>

namespace {

// A steady clock, so that setting the system time cannot look like a stall or like progress.
qint64 steadyMilliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void ActionContext::updateSent(qint64 unsent) {
    // With 1000 bytes taken, 200 dropped and 300 unsent, 500 have left. A negative result counts
    // as 0.
    const qint64 left = std::max<qint64>(0, taken_.load() - dropped_.load() - unsent);
    qint64 known = sent_.load();
    while (left > known) {
        // A failed exchange reloads `known`, and the loop compares again, so a higher count stored
        // by another thread is kept.
        if (sent_.compare_exchange_weak(known, left)) {
            noteProgress();
            return;
        }
    }
}

void ActionContext::noteProgress() {
    lastProgressMs_.store(steadyMilliseconds());
}

qint64 ActionContext::millisecondsSinceProgress() const {
    return steadyMilliseconds() - lastProgressMs_.load();
}

void ActionContext::warn(const QString& text) {
    tell({ActionNotice::Warning, "Warning", text});
}

void ActionContext::inform(const QString& title, const QString& text) {
    tell({ActionNotice::Information, title, text});
}

void ActionContext::tell(const ActionNotice& notice) {
    std::lock_guard<std::mutex> lock(noticesMutex_);
    notices_.append(notice);
}

ActionNotices ActionContext::notices() const {
    std::lock_guard<std::mutex> lock(noticesMutex_);
    return notices_;
}
