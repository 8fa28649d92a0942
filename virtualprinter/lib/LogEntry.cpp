/*
 * Turns a log entry into one line of output, either padded columns for people or a JSON object for
 * programs. Both forms treat a note separately from a command and return early for it. Printed
 * data may hold arbitrary bytes, so the JSON form first checks whether it is UTF-8 and falls back
 * to hexadecimal.
 */
#include "LogEntry.h"

#include <algorithm>
#include <cstdio>

#include "CommandFields.h"

namespace {

// A JSON string: quotes, backslashes and control characters (C0, DEL, C1) escaped; UTF-8 as it
// is; a byte that is not UTF-8 written as the text \xNN, so every line is valid UTF-8.
std::string JsonString(const std::string& text) {
    std::string quoted = "\"";
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (size_t at = 0; at < text.size();) {
        const size_t length = CommandFields::Utf8Length(bytes + at, text.size() - at);
        const char32_t c1 =
            length == 2 && bytes[at] == 0xC2 && bytes[at + 1] < 0xA0 ? bytes[at + 1] : 0;
        char escaped[8];
        if (length == 0) {
            // JSON has no \x escape, so the backslash is doubled: byte FF is written as \\xFF and
            // parses back as the four characters \xFF.
            std::snprintf(escaped, sizeof escaped, "\\\\x%02X", bytes[at]);
            quoted += escaped;
        } else if (c1 != 0 || (length == 1 && (bytes[at] < 0x20 || bytes[at] == 0x7F))) {
            std::snprintf(escaped, sizeof escaped, "\\u%04X", c1 != 0 ? unsigned(c1) : bytes[at]);
            quoted += escaped;
        } else {
            if (bytes[at] == '"' || bytes[at] == '\\') quoted += '\\';
            quoted.append(text, at, length);
        }
        // A length of 0 marks an invalid byte; stepping over just that one keeps the loop moving
        // and lets decoding resume at the next byte.
        at += std::max<size_t>(length, 1);
    }
    return quoted + "\"";
}

std::string HexOf(const std::string& data) {
    std::string hex;
    char item[4];
    for (const char c : data) {
        std::snprintf(item, sizeof item, hex.empty() ? "%02X" : " %02X", uint8_t(c));
        hex += item;
    }
    return hex;
}

}  // namespace

std::string LogEntryText(const LogEntry& entry) {
    // The 50 spaces match the 48-column byte field plus its two-space gap, so the arrow sits under
    // the command names.
    if (entry.note) return std::string(50, ' ') + "-> " + entry.detail;
    std::string line = entry.bytes;
    // Taking the larger size pads short byte lists without cutting long ones.
    line.resize(std::max<size_t>(line.size(), 48), ' ');
    line += "  " + entry.name;
    std::string detail = entry.detail;
    if (entry.hasData) detail += (detail.empty() ? "" : " ") + CommandFields::Quoted(entry.data);
    if (!detail.empty()) line += ": " + detail;
    return line;
}

std::string LogEntryJson(const LogEntry& entry) {
    std::string json = "{\"offset\":" + std::to_string(entry.offset);
    if (entry.note) {
        json += ",\"note\":" + JsonString(entry.detail);
        if (entry.repeats > 0) {
            json += ",\"repeats\":" + std::to_string(entry.repeats) +
                    ",\"lastOffset\":" + std::to_string(entry.lastOffset);
        }
        return json + "}";
    }
    json += ",\"bytes\":" + JsonString(entry.bytes) + ",\"name\":" + JsonString(entry.name) +
            ",\"parameters\":" + JsonString(entry.detail);
    if (entry.hasData) {
        json += CommandFields::IsUtf8(entry.data) ? ",\"text\":" + JsonString(entry.data)
                                                  : ",\"hex\":\"" + HexOf(entry.data) + "\"";
    }
    return json + "}";
}
