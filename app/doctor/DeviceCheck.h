#pragma once

#include <string>

#include "posix/DeviceOpen.h"

class DoctorReport;

// Checks one device node for this user, under SysfsRoot: that it exists, that this user can open
// it for reading and writing (and if not, which group would let them and whether they are in it
// in this login), and which other processes have it open. `path` is the real name
// ("/dev/usb/lp0", "/dev/ttyUSB0"); `kind` what the port opens it as, whose rule also refuses what
// is no device (a file, a pipe, /dev/null for a printer). Opens the node and closes it at once;
// sends nothing.
void checkDevice(const std::string& path, DeviceNode kind, DoctorReport& report);
