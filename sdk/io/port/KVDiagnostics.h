#pragma once

#include <cstdio>

// Where the library's diagnostic lines go. Each line has a usual stream (standard output for
// most, standard error for a few); KVSDK_DIAGNOSTICS in the environment overrides it for all:
// "off" drops them, "stderr" sends them to standard error, "stdout" (like an empty or unset
// variable) keeps the usual streams; case and surrounding spaces do not matter. The variable is
// read at the first line, once; a value it cannot be is named once on standard error, so that a
// mistyped setting is not silently ignored.
class KVDiagnostics {
  public:
    // Writes the line (printf-style) where diagnostics go, and flushes that stream.
    static void Print(FILE* usual, const char* format, ...) __attribute__((format(printf, 2, 3)));

  private:
    enum class Destination { Usual, StandardError, Nowhere };
    static Destination FromEnvironment();
    static Destination FromSetting(const char* setting);
};
