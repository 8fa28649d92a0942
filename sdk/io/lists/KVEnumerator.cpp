/*
 * Packs the texts from ListEntries into a caller's buffer, in the locale's encoding or as UTF-16.
 * Both forms walk the list once, storing what fits while adding up the room for everything, so one
 * call gives both the count stored and the size to retry with. A retry lists again and may find
 * other entries.
 */
#include "lists/KVEnumerator.h"

#include <cstring>

#include "text/KVLocalText.h"

int KVEnumerator::Enumerate(char* buffer, unsigned int size, unsigned int* required) {
    const std::vector<std::string> entries = ListEntries();
    // With size 0 nothing below writes, so a null buffer serves as a pure size query.
    if (buffer == nullptr) size = 0;
    if (size > 0) buffer[0] = '\0';
    unsigned int needed = 0;
    int stored = 0;
    for (const std::string& entry : entries) {
        const unsigned int length = static_cast<unsigned int>(entry.size());
        needed += length + 2;
        // The entry, its NUL and the list's closing NUL must all fit.
        if (length + 1 < size) {
            // With size 5, "ab" takes 3 bytes and leaves 2; "c" then needs 3 with the closing NUL
            // and is skipped.
            std::memcpy(buffer, entry.c_str(), length + 1);
            buffer += length + 1;
            *buffer = '\0';
            size -= length + 1;
            ++stored;
        }
    }
    if (required != nullptr) *required = needed;
    return stored;
}

int KVEnumerator::Enumerate(unsigned char* buffer, unsigned int size, unsigned int* required) {
    return Enumerate(reinterpret_cast<char*>(buffer), size, required);
}

int KVEnumerator::EnumerateWide(char16_t* buffer, unsigned int size, unsigned int* required) {
    const std::vector<std::string> entries = ListEntries();
    if (buffer == nullptr) size = 0;
    if (size >= 2) buffer[0] = u'\0';
    unsigned int needed = 0;
    int stored = 0;
    for (const std::string& entry : entries) {
        const auto wide = LocalToWide(entry.c_str());
        if (!wide) continue;
        const unsigned int bytes = static_cast<unsigned int>(2 * (WideLength(wide.get()) + 1));
        needed += bytes + 2;
        // The count in bytes already includes the entry's own NUL; the extra 2 are for the closing
        // one, which the next stored entry overwrites.
        if (size >= bytes + 2) {
            std::memcpy(buffer, wide.get(), bytes);
            buffer += bytes / 2;
            *buffer = u'\0';
            size -= bytes;
            ++stored;
        }
    }
    if (required != nullptr) *required = needed;
    return stored;
}
