#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "GlyphFont.h"
#include "JobFiles.h"
#include "VirtualPrinterServer.h"

// The command line of corvanta-virtual-printer.
struct ProgramOptions {
    VirtualPrinterServer::Options server;
    // --ports FIRST-LAST: a printer on every port from server.port to lastPort (0: one printer).
    uint16_t lastPort = 0;
    int paperWidth = 576;
    // Render these captured streams ("-": standard input), one connection each, instead of
    // listening; with `strict` the run fails when a command was unknown or malformed.
    std::vector<std::string> replayFiles;
    bool strict = false;
    bool jsonLog = false;   // job logs as JSON lines
    std::string outFolder;  // where jobs go; a per-user folder when not given
    uint64_t maxOutput = JobFiles::kDefaultMaxOutput;  // bytes of job files at most; 0: none
    std::string fontFile = GlyphFont::kDefaultPath;
    bool headless = false;
    bool paperOut = false, coverOpen = false, offline = false, failJobs = false;
    bool help = false;
    bool version = false;

    // What held jobs may take of memory: the printer's own bound, or --max-output when smaller
    // (told to fill no more disk than that, it holds no more in memory either).
    uint64_t HeldJobsLimit() const;

    // False with a message in `error` for an unknown option or a bad value.
    bool Parse(int argc, char** argv, std::string* error);
    static std::string Usage();
    // $XDG_DATA_HOME/corvanta-virtual-printer, or ~/.local/share/corvanta-virtual-printer.
    static std::string DefaultOutFolder();
};
