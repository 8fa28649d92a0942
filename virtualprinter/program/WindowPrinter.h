#pragma once

#include <string>

#include "GlyphFont.h"
#include "JobFiles.h"
#include "PaperRollWindow.h"
#include "VirtualPrinter.h"
#include "VirtualPrinterServer.h"

// A served printer whose saved jobs and paper in progress show on a paper roll window: the job
// files told to the window, the printer writing them, the server feeding it. Start the server
// (server.Start) once the job files are set up; the window must outlive it.
struct WindowPrinter {
    WindowPrinter(PaperRollWindow* window, const std::string& jobsFolder, int paperWidth,
                  PrinterConditions* conditions, GlyphFont* font,
                  const VirtualPrinterServer::Options& options);

    JobFiles jobs;
    VirtualPrinter printer;
    VirtualPrinterServer server;
};
