/*
 * Decides whether single settings are acceptable and words the reason when they are not. The
 * checks keep no state and the callers add the option or line to the message. Most are plain range
 * or character tests; port names are left to the SDK's own parser.
 */
#include "ConfigChecks.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "CommandFields.h"
#include "kvsdk.h"

namespace ConfigChecks {

namespace {

// Compares ranges, so the locale plays no part and the bytes of a non-ASCII letter are refused.
bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

bool IsNameCharacter(char c) {
    return IsAsciiLetter(c) || IsAsciiDigit(c) || c == '.' || c == '_' || c == '-';
}

std::string PrinterNameProblem(const std::string& name) {
    if (name.empty() || name.size() > 64) return "a printer name has 1 to 64 characters";
    for (char c : name) {
        if (!IsNameCharacter(c)) return "a printer name keeps to letters, digits, '.', '_' and '-'";
    }
    return std::string();
}

std::string LabelNameProblem(const std::string& name) {
    static const char* const kAgentLabels[] = {"printer", "port_kind", "kind", "result", "le"};
    if (name.empty() || IsAsciiDigit(name[0])) return "a label name starts with a letter or '_'";
    for (char c : name) {
        if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != '_')
            return "a label name keeps to letters, digits and '_'";
    }
    if (name.compare(0, 2, "__") == 0) return "label names starting with \"__\" are Prometheus's";
    for (const char* own : kAgentLabels) {
        if (name == own) return "the agent sets the label \"" + name + "\" itself";
    }
    return std::string();
}

std::string LabelValueProblem(const std::string& value) {
    if (value.size() > 256) return "a label value has at most 256 bytes";
    if (!CommandFields::IsUtf8(value)) return "a label value is UTF-8 text";
    // Read as unsigned, since the bytes of a multi-byte UTF-8 character would be negative in a
    // signed char and pass for control characters.
    for (unsigned char c : value) {
        if (c < 0x20 || c == 0x7F) return "a label value holds no control characters";
    }
    return std::string();
}

std::string PortProblem(const std::string& port) {
    KVPortNameParts parts{};
    if (Port_ParseName(port.c_str(), &parts) == 1) return std::string();
    // Called twice: without a buffer to learn the length, then to fill one. The sign of the length
    // is dropped, and one more char holds the terminator, so 24 or -24 makes a buffer of 25.
    const int length = Port_DescribeName(port.c_str(), nullptr, 0);
    if (length == -1) return "the port name could not be read";
    std::vector<char> reason(size_t(std::abs(length)) + 1);
    Port_DescribeName(port.c_str(), reason.data(), reason.size());
    return reason.data();
}

std::string IntervalProblem(double seconds) {
    // Written as what must hold, so a NaN, which fails both comparisons, is refused.
    return seconds >= 0.1 && seconds <= 86400 ? std::string()
                                              : "an interval is 0.1 to 86400 seconds";
}

std::string TimeoutProblem(double seconds) {
    return seconds >= 0.1 && seconds <= 600 ? std::string() : "a time-out is 0.1 to 600 seconds";
}

bool ParseSeconds(const std::string& text, double* seconds) {
    // strtod itself would take leading spaces, signs, "inf" and "nan"; asking for a digit first
    // shuts these out, and ".5" with them.
    if (text.empty() || !(IsAsciiDigit(text[0]))) return false;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // The whole text must be used, so "10s" fails, and "1e400" fails because it overflows to
    // infinity. *seconds is untouched in either case.
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return false;
    *seconds = value;
    return true;
}

}  // namespace ConfigChecks
