#include "LogEntry.h"

#include <algorithm>
#include <cstdio>

namespace {

// A JSON string: quotes, backslashes and control characters escaped; UTF-8 as it is.
std::string JsonString(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
            quoted += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned char>(c));
            quoted += escaped;
        } else {
            quoted += c;
        }
    }
    return quoted + "\"";
}

}  // namespace

std::string LogEntryText(const LogEntry& entry) {
    if (entry.note) return std::string(50, ' ') + "-> " + entry.detail;
    std::string line = entry.bytes;
    line.resize(std::max<size_t>(line.size(), 48), ' ');
    line += "  " + entry.name;
    if (!entry.detail.empty()) line += ": " + entry.detail;
    return line;
}

std::string LogEntryJson(const LogEntry& entry) {
    const std::string offset = "{\"offset\":" + std::to_string(entry.offset);
    if (entry.note) return offset + ",\"note\":" + JsonString(entry.detail) + "}";
    return offset + ",\"bytes\":" + JsonString(entry.bytes) +
           ",\"name\":" + JsonString(entry.name) + ",\"parameters\":" + JsonString(entry.detail) +
           "}";
}
