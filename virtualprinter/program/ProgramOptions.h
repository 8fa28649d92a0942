#pragma once

#include <string>

#include "VirtualPrinterServer.h"

// The command line of corvanta-virtual-printer.
struct ProgramOptions {
    VirtualPrinterServer::Options server;
    int paperWidth = 576;
    std::string replayFile;  // render this file instead of listening
    std::string outFolder;   // where jobs go; a per-user folder when not given
    std::string fontFile = GlyphFont::kDefaultPath;
    bool headless = false;
    bool paperOut = false, coverOpen = false, offline = false, failJobs = false;
    bool help = false;

    // False with a message in `error` for an unknown option or a bad value.
    bool Parse(int argc, char** argv, std::string* error);
    static std::string Usage();
    // $XDG_DATA_HOME/corvanta-virtual-printer, or ~/.local/share/corvanta-virtual-printer.
    static std::string DefaultOutFolder();
};
