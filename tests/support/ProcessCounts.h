#pragma once

#include <dirent.h>

#include <chrono>
#include <string>
#include <thread>

// Entries of a /proc/self directory: open descriptors ("fd") or threads ("task").
inline int CountProcEntries(const char* what) {
    const std::string path = std::string("/proc/self/") + what;
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.') ++count;
    }
    ::closedir(dir);
    return count - (std::string(what) == "fd" ? 1 : 0);  // the directory's own descriptor
}

// Detached threads finish their last instructions after they signalled that they ended; give
// them a moment before counting.
inline int SettledThreadCount(int expected) {
    int count = CountProcEntries("task");
    for (int i = 0; i < 200 && count != expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        count = CountProcEntries("task");
    }
    return count;
}
