#pragma once

#include <string>

// The system's text for an error number followed by what it concerns, as the ports report a
// failed open: "Permission denied: /dev/usb/lp0", "Connection refused: 127.0.0.1:9100".
std::string ErrnoText(int error, const std::string& subject);
