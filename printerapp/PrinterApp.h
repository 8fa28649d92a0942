#pragma once

#include "AppOptions.h"

// The PAPPL system of corvanta-printer-app: listens where the options say, keeps its printers in
// the state folder (those added in the web interface too) and adds the printers the command line
// names. Run blocks until the system is shut down (SIGTERM, SIGINT or the web interface).
class PrinterApp {
  public:
    explicit PrinterApp(const AppOptions& options) : options_(options) {}

    // The exit status of the program.
    int Run();

  private:
    const AppOptions& options_;
};
