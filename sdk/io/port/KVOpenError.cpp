/*
 * Keeps one failure text per thread; GetOpenError's reference sees later changes on that thread.
 */
#include "port/KVOpenError.h"

namespace {
thread_local std::string lastOpenError;
}

void ClearOpenError() {
    lastOpenError.clear();
}
void SetOpenError(const std::string& reason) {
    lastOpenError = reason;
}
const std::string& GetOpenError() {
    return lastOpenError;
}
