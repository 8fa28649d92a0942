/*
 * Collects an action's notices under a mutex, so that one thread can add while another reads;
 * notices() copies the list before the lock is released.
 */
#include "ActionContext.h"

void ActionContext::warn(const QString& text) {
    std::lock_guard<std::mutex> lock(noticesMutex_);
    notices_.append({ActionNotice::Warning, "Warning", text});
}

void ActionContext::inform(const QString& title, const QString& text) {
    std::lock_guard<std::mutex> lock(noticesMutex_);
    notices_.append({ActionNotice::Information, title, text});
}

ActionNotices ActionContext::notices() const {
    std::lock_guard<std::mutex> lock(noticesMutex_);
    return notices_;
}
