#pragma once

#include <string>

// Opens a printer's device node for reading and writing, non-blocking, and takes it for this
// process alone (TIOCEXCL on terminals, an exclusive flock on other devices), so two programs
// never interleave their bytes on one printer. Returns the descriptor, or -1 with `*reason` set
// to a text for the user: "Permission denied: /dev/ttyUSB0 (add the user to group dialout)",
// "Device busy: /dev/usb/lp0", "No such device: /dev/ttyS9".
int OpenDeviceExclusive(const std::string& path, std::string* reason);
