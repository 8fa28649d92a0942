/*
 * Wires job files, printer and server into one chain when constructed. The members are built in
 * the header's order, so each takes the address of one that already exists; reordering them there
 * would break this.
 */
#include "WindowPrinter.h"

WindowPrinter::WindowPrinter(PaperRollWindow* window, const std::string& jobsFolder, int paperWidth,
                             PrinterConditions* conditions, GlyphFont* font,
                             const VirtualPrinterServer::Options& options)
    : jobs(
          jobsFolder,
          [window](const std::string& path, const MonoCanvas& paper) {
              window->JobSaved(path, paper);
          },
          [window](const MonoCanvas& paper) { window->PaperGrew(paper); }),
      printer(paperWidth, &jobs, conditions, nullptr, font),
      server(&printer, options) {}
