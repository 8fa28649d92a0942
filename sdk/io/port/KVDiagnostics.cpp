#include "port/KVDiagnostics.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

KVDiagnostics::Destination KVDiagnostics::FromEnvironment() {
    const char* setting = std::getenv("KVSDK_DIAGNOSTICS");
    if (setting == nullptr) return Destination::Usual;
    if (std::strcmp(setting, "off") == 0) return Destination::Nowhere;
    if (std::strcmp(setting, "stderr") == 0) return Destination::StandardError;
    return Destination::Usual;
}

void KVDiagnostics::Print(FILE* usual, const char* format, ...) {
    static const Destination destination = FromEnvironment();
    if (destination == Destination::Nowhere) return;
    FILE* stream = destination == Destination::StandardError ? stderr : usual;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stream, format, arguments);
    va_end(arguments);
    std::fflush(stream);
}
