#include "posix/ErrnoText.h"

#include <string.h>

std::string ErrnoText(int error, const std::string& subject) {
    char buffer[256];
    // GNU strerror_r returns the text, which may or may not be in `buffer`.
    const char* text = strerror_r(error, buffer, sizeof buffer);
    return std::string(text) + ": " + subject;
}
