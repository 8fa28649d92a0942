#pragma once

#include <cstdint>
#include <fstream>
#include <string>

// This process's resident set in bytes, from /proc; -1 when it cannot be read.
inline int64_t ResidentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("VmRSS:", 0) == 0) return std::stoll(line.substr(6)) * 1024;
    }
    return -1;
}
