#pragma once

#include <string>
#include <vector>

// A process that has a device open.
struct DeviceHolder {
    int pid;
    std::string program;  // its command name ("cat", "usb")
    std::string command;  // its full command line, arguments joined by spaces
    bool cupsBackend;     // a CUPS backend printing a job on the device
};

// The other processes that have the file at `path` open, found through SysfsRoot's
// /proc/*/fd. Processes whose descriptors this user may not read are not seen;
// `someHidden` says whether there were any.
std::vector<DeviceHolder> findDeviceHolders(const std::string& path, bool* someHidden);
