#pragma once

#include <cstdio>
#include <string>

#include "VirtualPrinter.h"

// ESC @, lines of text that fill `jobs` full-length jobs (the printer makes a job of each
// kMaxJobRows of paper) and `more` lines after them, then a cut: a long stream of the plainest
// kind, as a client sends a long text file.
inline std::string PaperLengthLines(int jobs, int more = 10) {
    const int linesPerJob = VirtualPrinter::kMaxJobRows / VirtualPrinter::kDefaultLineSpacing + 1;
    std::string stream = "\x1B@";
    char line[64];
    for (int i = 0; i < jobs * linesPerJob + more; ++i) {
        std::snprintf(line, sizeof line, "LINE %05d abcdefghijklmnopqrstuvwxyz 0123456789\n", i);
        stream += line;
    }
    return stream + "\x1DV\x01";
}
