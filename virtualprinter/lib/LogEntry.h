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
    // A question to the printer (status, print-result, identity): after a job has ended it asks
    // about that job, so it is logged with it rather than with the next.
    bool query = false;
    // What the command printed as text, or the data of its code, as it came.
    bool hasData = false;
    std::string data;
    // A note that the line above came `repeats` more times, the last at `lastOffset`.
    uint64_t repeats = 0;
    uint64_t lastOffset = 0;
};

// The entry as a line of the text log, without its offset: the bytes, the name and the detail
// in columns, or an arrow and the note.
std::string LogEntryText(const LogEntry& entry);

// The entry as one JSON object of valid UTF-8: {"offset":…,"bytes":…,"name":…,"parameters":…}
// with "text" (the data when it is UTF-8) or "hex" (its bytes otherwise) for a command that
// carried data; {"offset":…,"note":…}, with "repeats" and "lastOffset" for a count of repeats.
std::string LogEntryJson(const LogEntry& entry);
