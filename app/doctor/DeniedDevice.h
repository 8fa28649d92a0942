#pragma once

#include <sys/stat.h>

#include <string>

class DoctorReport;

// Says why this user may not open the device node `path` (its real name; `rooted` the same below
// SysfsRoot, `node` what stat found there) and gives the whole fix: the group that owns the node
// grants it, so the user joins that group and logs in again; a node of the group root, or one its
// group may not use, is first given to the group its kind belongs to (serial ports to dialout,
// printers to lp), by a udev rule for the device's USB ids where sysfs gives them.
void explainDeniedDevice(const std::string& path, const std::string& rooted,
                         const struct stat& node, DoctorReport& report);
