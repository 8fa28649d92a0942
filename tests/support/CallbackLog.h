#pragma once

#include <string>

// Records what a port reports to a read or write callback on the calling thread.
struct CallbackLog {
    std::string bytes;
    int calls = 0;

    static void Record(const unsigned char* bytes, int count, void* user) {
        auto* log = static_cast<CallbackLog*>(user);
        log->bytes.append(reinterpret_cast<const char*>(bytes), count);
        ++log->calls;
    }
};
