#pragma once

#include <string>

// What a device node is opened as. A serial line's settings are set before a byte goes out, and
// anything that is not a terminal refuses them; a printer node (USB, parallel) gets its bytes
// at once, so what only swallows or stores them is refused before.
enum class DeviceNode { kSerialLine, kPrinter };

// Opens a printer's device node for reading and writing, non-blocking, and takes it for this
// process alone (TIOCEXCL on terminals, an exclusive flock on other devices), so two programs
// never interleave their bytes on one printer. What is not a character device (a file, a named
// pipe, a disk) is refused, and as a printer the memory devices (/dev/null, /dev/mem) too.
// Returns the descriptor, or -1 with `*reason` set to a text for the user: "Permission denied:
// /dev/ttyUSB0 (add the user to group dialout)", "Device busy: /dev/usb/lp0", "No such device:
// /dev/ttyS9", "Not a device: /etc/hostname is a regular file (file:PATH writes into a file)".
int OpenDeviceExclusive(const std::string& path, DeviceNode node, std::string* reason);

// Why what `fd` (opened from `path`) is no device to send a printer's bytes to, or an empty
// text when it is one: the rule OpenDeviceExclusive refuses by. Asked of the open descriptor, so
// what is checked is what would be written.
std::string NotADevice(int fd, DeviceNode node, const std::string& path);

// Gives up what OpenDeviceExclusive took, before the descriptor closes: a terminal stays
// exclusive while anyone else still holds it open (a pseudo-terminal's other side, a modem
// daemon), which would keep every later open out. A flock ends with the descriptor by itself.
void ReleaseDeviceExclusive(int fd);
