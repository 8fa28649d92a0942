#pragma once

#include <cstdio>

// Where the library's diagnostic lines go. Each line has a usual stream (standard output for
// most, standard error for a few); KVSDK_DIAGNOSTICS in the environment overrides it for all:
// "off" drops them, "stderr" sends them to standard error. The variable is read at the first
// line, once.
class KVDiagnostics {
  public:
    // Writes the line (printf-style) where diagnostics go, and flushes that stream.
    static void Print(FILE* usual, const char* format, ...) __attribute__((format(printf, 2, 3)));

  private:
    enum class Destination { Usual, StandardError, Nowhere };
    static Destination FromEnvironment();
};
