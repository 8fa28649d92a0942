#pragma once

#include <memory>
#include <string>
#include <vector>

#include "GlyphFont.h"
#include "JobFiles.h"
#include "PrinterConditions.h"
#include "ProgramOptions.h"
#include "VirtualPrinter.h"
#include "VirtualPrinterServer.h"

// One program serving a printer on every TCP port of a range (`--ports FIRST-LAST`), so a fleet
// can be tried on one machine: each printer has its own conditions, paper, font cache and jobs
// folder (`port-NNNNN` below the output folder), and its own server thread. Only the first
// answers network discovery.
class PrinterRange {
  public:
    explicit PrinterRange(const ProgramOptions& options);
    ~PrinterRange();
    PrinterRange(const PrinterRange&) = delete;
    PrinterRange& operator=(const PrinterRange&) = delete;

    // Starts every server; false with the first reason one could not start (the others are
    // stopped again).
    bool Start(std::string* error);
    void Stop();
    size_t Count() const { return printers_.size(); }

  private:
    struct Printer {
        PrinterConditions conditions;
        std::unique_ptr<GlyphFont> font;
        std::unique_ptr<JobFiles> jobs;
        std::unique_ptr<VirtualPrinter> printer;
        std::unique_ptr<VirtualPrinterServer> server;
    };

    const ProgramOptions& options_;
    std::vector<std::unique_ptr<Printer>> printers_;
};
