#pragma once

#include <cstdint>
#include <string>

// One line of a job's log: a decoded command (its bytes in hexadecimal, its name, what its
// parameters say) or a note about the one before it.
struct LogEntry {
    uint64_t offset = 0;  // of the command's first byte in its stream
    std::string bytes;    // "1B 61 01", the first bytes with the count when there are more
    std::string name;     // "ESC a alignment"; empty for a note
    std::string detail;   // the parameters as the printer read them, or the note's text
    bool note = false;
};

// The entry as a line of the text log, without its offset: the bytes, the name and the detail
// in columns, or an arrow and the note.
std::string LogEntryText(const LogEntry& entry);

// The entry as one JSON object: {"offset":…,"bytes":…,"name":…,"parameters":…}, or
// {"offset":…,"note":…}.
std::string LogEntryJson(const LogEntry& entry);
