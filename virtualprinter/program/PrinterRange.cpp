/*
 * Builds and runs one complete printer for each port of the range. Start goes through the ports in
 * order, giving each printer its conditions, folder, font, job files and server from the same
 * options, and keeps it in the list once its server runs. Stop ends the servers, drops held jobs
 * and empties the list; the destructor calls it too.
 */
#include "PrinterRange.h"

#include <sys/resource.h>

#include <cstdio>

namespace {

// Each server keeps a few descriptors (its socket, its stop pipe, a client): a range of a
// thousand printers needs more than the usual soft limit of 1024.
void RaiseDescriptorLimit() {
    rlimit limit{};
    // A process may raise its soft limit up to the hard one without privileges. Failure is not
    // reported: a range too large for the limit then shows up when a later step fails.
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

// Five digits keep the folders in port order when sorted by name: 9100 gives "port-09100".
std::string FolderOf(const std::string& outFolder, unsigned port) {
    char name[16];
    std::snprintf(name, sizeof name, "port-%05u", port);
    return outFolder + "/" + name;
}

}  // namespace

// Holds a reference, so `options` must outlive the range.
PrinterRange::PrinterRange(const ProgramOptions& options) : options_(options) {}

PrinterRange::~PrinterRange() {
    Stop();
}

bool PrinterRange::Start(std::string* error) {
    RaiseDescriptorLimit();
    const std::vector<FontFile> fallbacks = FallbackFonts::Installed();
    // The counter is wider than 16 bits, as a uint16_t would wrap to 0 after port 65535 and the
    // loop would not end.
    for (unsigned port = options_.server.port; port <= options_.lastPort; ++port) {
        auto printer = std::make_unique<Printer>();
        printer->conditions.paperOut = options_.paperOut;
        printer->conditions.coverOpen = options_.coverOpen;
        printer->conditions.offline = options_.offline;
        printer->conditions.failJobs = options_.failJobs;
        const std::string folder = FolderOf(options_.outFolder, port);
        if (!JobFiles::MakeFolder(folder, error)) return false;
        printer->font =
            std::make_unique<GlyphFont>(options_.fontFile, GlyphFont::kDefaultFace, fallbacks);
        printer->jobs = std::make_unique<JobFiles>(folder);
        printer->jobs->SetLogFormat(options_.jsonLog ? JobFiles::LogFormat::JsonLines
                                                     : JobFiles::LogFormat::Text);
        printer->jobs->SetMaxOutput(options_.maxOutput);
        printer->printer =
            std::make_unique<VirtualPrinter>(options_.paperWidth, printer->jobs.get(),
                                             &printer->conditions, nullptr, printer->font.get());
        printer->printer->SetHeldJobsLimit(options_.HeldJobsLimit());
        VirtualPrinterServer::Options server = options_.server;
        server.port = uint16_t(port);
        server.answerDiscovery = server.answerDiscovery && port == options_.server.port;
        printer->server = std::make_unique<VirtualPrinterServer>(printer->printer.get(), server);
        // This printer is not in the list yet, so Stop deals with the earlier ones and this one is
        // freed on return.
        if (!printer->server->Start(error)) {
            Stop();
            return false;
        }
        printers_.push_back(std::move(printer));
    }
    return true;
}

void PrinterRange::Stop() {
    // Each server stops before its printer's held jobs are dropped, so that it no longer feeds
    // that printer. A second call finds an empty list and does nothing.
    for (auto& printer : printers_) {
        printer->server->Stop();
        printer->printer->DropHeldJobs();
    }
    printers_.clear();
}
