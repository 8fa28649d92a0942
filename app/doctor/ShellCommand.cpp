#include "ShellCommand.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <utility>

#include "CommandFields.h"

namespace {

bool isLetterOrDigit(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Characters no POSIX shell gives a meaning to in a word.
bool isPlain(unsigned char c) {
    return isLetterOrDigit(c) || (c != '\0' && std::strchr("_@%+=:,./-", c) != nullptr);
}

// The length of the character at `at` when it may be shown raw: printable ASCII, or a UTF-8
// character that is not a C1 control. 0 otherwise.
size_t showableLength(const std::string& text, size_t at) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data()) + at;
    const size_t length = CommandFields::Utf8Length(bytes, text.size() - at);
    if (length == 1) return bytes[0] >= 0x20 && bytes[0] < 0x7F ? 1 : 0;
    if (length == 2 && bytes[0] == 0xC2 && bytes[1] < 0xA0) return 0;
    return length;
}

std::string singleQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The bytes made by printf, every one but letters and digits as an octal escape, so the format
// holds nothing the shell or printf would read as anything but a byte.
std::string printed(const std::string& bytes) {
    std::string format;
    for (const unsigned char c : bytes) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\%03o", static_cast<unsigned>(c));
        format += isLetterOrDigit(c) ? std::string(1, static_cast<char>(c)) : escape;
    }
    return "\"$(printf '" + format + "')\"";
}

}  // namespace

std::optional<std::string> shellWord(const std::string& text) {
    if (!text.empty() && std::all_of(text.begin(), text.end(), isPlain)) return text;
    if (text.find('\0') != std::string::npos || (!text.empty() && text.back() == '\n'))
        return std::nullopt;
    size_t shown = 0;
    while (shown < text.size()) {
        const size_t length = showableLength(text, shown);
        if (length == 0) break;
        shown += length;
    }
    // From the first byte that may not be shown on, printf makes the rest in one go: a line
    // break inside it is kept, since only line breaks ending its output are dropped.
    if (shown == text.size()) return singleQuoted(text);
    return (shown > 0 ? singleQuoted(text.substr(0, shown)) : std::string()) +
           printed(text.substr(shown));
}

ShellCommand::ShellCommand(std::string start) : text_(std::move(start)) {}

ShellCommand& ShellCommand::own(const std::string& text) {
    text_ += text;
    return *this;
}

ShellCommand& ShellCommand::word(const std::string& text) {
    const std::optional<std::string> quoted = shellWord(text);
    writable_ = writable_ && quoted.has_value();
    if (quoted) text_ += *quoted;
    return *this;
}

std::string ShellCommand::text() const {
    return writable_ ? text_ : std::string();
}
