#pragma once

#include <string>

// Why the last port open on the calling thread failed, in a short text such as
// "Permission denied: /dev/usb/lp0". Transports set it where they fail; the opening functions
// clear it before they start. Kept per thread because ports are opened on whichever thread
// asks, and the answer belongs to that caller.
void ClearOpenError();
void SetOpenError(const std::string& reason);
const std::string& GetOpenError();
