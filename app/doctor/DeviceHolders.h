#pragma once

#include <string>
#include <vector>

// A process that has a device open.
struct DeviceHolder {
    int pid;
    std::string program;  // its command name ("cat", "usb")
    std::string command;  // its full command line, arguments joined by spaces
    bool cupsBackend;     // a CUPS backend (its program in a cups/backend folder) printing a job
};

// What a search of the processes found.
struct DeviceHolderSearch {
    std::vector<DeviceHolder> holders;
    bool searched = false;    // SysfsRoot has a /proc with processes in it
    bool someHidden = false;  // processes whose descriptors this user may not read (not ones
                              // that ended while the search ran)
};

// The other processes that have the file at `path` (KVSDK_ROOT already applied) open, found
// through SysfsRoot's /proc/*/fd.
DeviceHolderSearch findDeviceHolders(const std::string& path);
