/*
 * Prints formatted diagnostic lines to the stream chosen by an environment setting. The first
 * Print reads and normalises the setting; later calls reuse the result and do not look at the
 * environment again.
 */
#include "port/KVDiagnostics.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdlib>
#include <string>

namespace {

// The setting without surrounding white space, in lower case.
std::string Normalised(const char* setting) {
    // Works on a copy, since the environment's own text must not be changed. The lambdas take
    // unsigned char because isspace and tolower are undefined for negative char values.
    std::string text(setting);
    const auto isSpace = [](unsigned char c) { return std::isspace(c) != 0; };
    text.erase(text.begin(), std::find_if_not(text.begin(), text.end(), isSpace));
    // The reverse search stops at the last non-space character, and base() points just after it,
    // so only the tail is erased.
    text.erase(std::find_if_not(text.rbegin(), text.rend(), isSpace).base(), text.end());
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

KVDiagnostics::Destination KVDiagnostics::FromEnvironment() {
    const char* setting = std::getenv("KVSDK_DIAGNOSTICS");
    return setting == nullptr ? Destination::Usual : FromSetting(setting);
}

KVDiagnostics::Destination KVDiagnostics::FromSetting(const char* setting) {
    const std::string value = Normalised(setting);
    if (value == "off") return Destination::Nowhere;
    if (value == "stderr") return Destination::StandardError;
    if (!value.empty() && value != "stdout") {
        // Quotes the setting as it was typed, not its normalised form. It writes directly to
        // stderr, because calling Print here would re-enter the initialisation of its static
        // destination.
        std::fprintf(stderr,
                     "KVSDK_DIAGNOSTICS=\"%s\" is not off, stderr or stdout: diagnostics go to "
                     "their usual streams\n",
                     setting);
    }
    return Destination::Usual;
}

void KVDiagnostics::Print(FILE* usual, const char* format, ...) {
    // Initialising a function-local static is thread-safe, so concurrent first calls still read
    // the setting once.
    static const Destination destination = FromEnvironment();
    if (destination == Destination::Nowhere) return;
    FILE* stream = destination == Destination::StandardError ? stderr : usual;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stream, format, arguments);
    va_end(arguments);
    std::fflush(stream);
}
