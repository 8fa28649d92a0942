// corvanta-virtual-printer: a receipt and label printer on TCP (or replaying a captured file)
// that prints each job to a PNG and logs every command it decodes.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QIcon>
#include <QMetaObject>
#include <QSocketNotifier>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

#include "JobFiles.h"
#include "PaperRollWindow.h"
#include "PrinterRange.h"
#include "ProgramOptions.h"
#include "VirtualPrinterServer.h"
#include "WindowPrinter.h"

namespace {

JobFiles::LogFormat LogFormatOf(const ProgramOptions& options) {
    return options.jsonLog ? JobFiles::LogFormat::JsonLines : JobFiles::LogFormat::Text;
}

// Feeds one captured stream to the printer as one connection; false when it cannot be read.
bool ReplayStream(std::istream& stream, VirtualPrinter& printer) {
    std::vector<char> chunk(64 * 1024);
    // The last read usually comes up short and fails, yet its bytes count, hence gcount: a file of
    // 150000 bytes is fed as 65536, 65536 and 18928.
    while (stream.read(chunk.data(), std::streamsize(chunk.size())) || stream.gcount() > 0) {
        printer.Feed(reinterpret_cast<const uint8_t*>(chunk.data()), size_t(stream.gcount()));
    }
    // Called after a read error too, so the connection is ended before the next step.
    printer.EndOfStream();
    // Reaching the end also sets the fail bit, so only bad() tells a read error from a normal end.
    return !stream.bad();
}

// One printer takes every stream in turn, so held jobs and the first problem carry over from one
// to the next. Returns 1 at the first stream that cannot be read, leaving the later ones unread,
// and 3 when --strict finds a problem.
int Replay(const ProgramOptions& options, PrinterConditions* conditions, GlyphFont* font) {
    JobFiles jobs(options.outFolder);
    jobs.SetLogFormat(LogFormatOf(options));
    jobs.SetMaxOutput(options.maxOutput);
    VirtualPrinter printer(options.paperWidth, &jobs, conditions, nullptr, font);
    printer.SetHeldJobsLimit(options.HeldJobsLimit());
    for (const std::string& name : options.replayFiles) {
        std::ifstream file;
        if (name != "-") file.open(name, std::ios::binary);
        std::istream& stream = name == "-" ? std::cin : file;
        // A file that could not be opened has its fail bit set, so it is caught here before any
        // reading.
        if (!stream || !ReplayStream(stream, printer)) {
            std::fprintf(stderr, "Cannot read %s\n", name == "-" ? "standard input" : name.c_str());
            return 1;
        }
        std::printf("Rendered %s\n", name == "-" ? "standard input" : name.c_str());
    }
    // Has to be asked before DropHeldJobs, which would leave nothing to report.
    if (printer.HasHeldJobs()) {
        std::fprintf(stderr,
                     "Jobs held by the printer's condition were dropped (see their logs)\n");
    }
    printer.DropHeldJobs();
    std::printf("Rendered %d job(s) into %s\n", jobs.JobsWritten(), options.outFolder.c_str());
    if (!options.strict) return 0;
    // Both kinds of problem are reported before the status is chosen, so one run shows both.
    if (!printer.FirstProblem().empty()) {
        std::fprintf(stderr, "strict: the first command not understood, at %s\n",
                     printer.FirstProblem().c_str());
    }
    if (!printer.FirstMissingGlyph().empty()) {
        std::fprintf(stderr, "strict: the first character without a glyph in any font, at %s\n",
                     printer.FirstMissingGlyph().c_str());
    }
    return printer.FirstProblem().empty() && printer.FirstMissingGlyph().empty() ? 0 : 3;
}

// Starts serving and says where, as a line on standard output (and any warning on standard
// error); false after saying why it could not.
bool StartServing(VirtualPrinterServer& server, const ProgramOptions& options, std::string* where) {
    std::string error;
    // Must come before the text below, which takes the ports from the server: with --port 0 the
    // options do not hold the one in use.
    if (!server.Start(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    if (!server.Warning().empty()) std::fprintf(stderr, "%s\n", server.Warning().c_str());
    *where = "Listening on " + options.server.address + ":" + std::to_string(server.Port()) +
             (server.DiscoveryPort() != 0
                  ? ", answering discovery on UDP " + std::to_string(server.DiscoveryPort())
                  : "") +
             "; jobs go to " + options.outFolder;
    std::printf("%s\n", where->c_str());
    // Output to a pipe or file is buffered, and the line could otherwise stay unseen for as long
    // as the program serves.
    std::fflush(stdout);
    return true;
}

int ServeHeadless(const ProgramOptions& options, PrinterConditions* conditions, GlyphFont* font) {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Blocked before the server starts, because new threads inherit the mask. A thread without it
    // could receive SIGTERM with its default action and end the process at once, before sigwait
    // below sees it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    JobFiles jobs(options.outFolder, [](const std::string& path, const MonoCanvas&) {
        std::printf("Printed %s\n", path.c_str());
        std::fflush(stdout);
    });
    jobs.SetLogFormat(LogFormatOf(options));
    jobs.SetMaxOutput(options.maxOutput);
    VirtualPrinter printer(options.paperWidth, &jobs, conditions, nullptr, font);
    printer.SetHeldJobsLimit(options.HeldJobsLimit());
    // Declared after the printer and the job files, so it is destroyed first: it points to the
    // printer, which points to the files.
    VirtualPrinterServer server(&printer, options.server);
    std::string where;
    if (!StartServing(server, options, &where)) return 1;
    int signal = 0;
    // The main thread sleeps here until one of the two signals arrives.
    sigwait(&stopSignals, &signal);
    // The server stops first, so that it no longer feeds the printer when the held jobs are
    // dropped.
    server.Stop();
    printer.DropHeldJobs();
    return 0;
}

// A printer on every port of --ports FIRST-LAST, until SIGTERM or SIGINT.
int ServeRange(const ProgramOptions& options) {
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // As in ServeHeadless, the mask must be in place before range.Start creates the server
    // threads.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    PrinterRange range(options);
    std::string error;
    if (!range.Start(&error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("Listening on %s:%u-%u (%zu printers); jobs go to %s/port-NNNNN\n",
                options.server.address.c_str(), unsigned(options.server.port),
                unsigned(options.lastPort), range.Count(), options.outFolder.c_str());
    std::fflush(stdout);
    int signal = 0;
    sigwait(&stopSignals, &signal);
    range.Stop();
    return 0;
}

// At file scope because a signal handler receives nothing but the signal number. The handler
// writes to [1] and the event loop watches [0].
int stopSignalPipe[2] = {-1, -1};

// A handler may call only async-signal-safe functions, which write() is and QApplication::quit is
// not. The byte's value does not matter, only that the pipe becomes readable.
void WriteStopSignal(int) {
    const char stop = 's';
    (void)!write(stopSignalPipe[1], &stop, 1);
}

// SIGTERM and SIGINT end the window's event loop like closing the window, so that the job in
// progress is finished and its files written whole before the program ends.
void QuitOnStopSignals(QApplication* application) {
    // Without the pipe the handlers are not installed, and the signals keep their default action
    // of ending the program at once.
    if (pipe2(stopSignalPipe, O_CLOEXEC) != 0) return;
    // A signal that comes before exec() is not lost: its byte waits in the pipe until the event
    // loop runs and sees it. The application is the notifier's parent and deletes it.
    auto* notifier = new QSocketNotifier(stopSignalPipe[0], QSocketNotifier::Read, application);
    QObject::connect(notifier, &QSocketNotifier::activated, application, &QApplication::quit);
    struct sigaction action {};
    action.sa_handler = WriteStopSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by the handler are resumed where the system allows it, instead of
    // failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

int ServeWithWindow(int argc, char** argv, const ProgramOptions& options,
                    PrinterConditions* conditions, GlyphFont* font) {
    QApplication application(argc, argv);
    QuitOnStopSignals(&application);
    QApplication::setWindowIcon(QIcon::fromTheme("corvanta-virtual-printer",
                                                 QIcon(":/icons/corvanta-virtual-printer.png")));
    // The window exists before the first connection can come.
    PaperRollWindow window(conditions, QString(), QString::fromStdString(options.outFolder));
    WindowPrinter printer(&window, options.outFolder, options.paperWidth, conditions, font,
                          options.server);
    printer.jobs.SetLogFormat(LogFormatOf(options));
    printer.jobs.SetMaxOutput(options.maxOutput);
    printer.printer.SetHeldJobsLimit(options.HeldJobsLimit());
    // Set before serving starts, so early trouble is not missed. The queued call runs ShowTrouble
    // in the window's thread, whichever thread reports the trouble, as widgets may be used only
    // there.
    printer.jobs.SetTrouble([&window](const std::string& reason) {
        std::fprintf(stderr, "%s\n", reason.c_str());
        QMetaObject::invokeMethod(&window, "ShowTrouble", Qt::QueuedConnection,
                                  Q_ARG(QString, QString::fromStdString(reason)));
    });
    std::string where;
    if (!StartServing(printer.server, options, &where)) return 1;
    window.SetWhere(QString::fromStdString(where));
    window.show();
    const int result = application.exec();
    // The event loop has ended but the window still exists, which the printer needs until its
    // server has stopped.
    printer.server.Stop();
    printer.printer.DropHeldJobs();
    return result;
}

}  // namespace

// Exit status: 0 for success, 1 when a folder, stream or server fails, 2 for a bad command line, 3
// for a problem found by --strict.
int main(int argc, char** argv) {
    ProgramOptions options;
    std::string error;
    if (!options.Parse(argc, argv, &error)) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), ProgramOptions::Usage().c_str());
        return 2;
    }
    // Help and version are answered before the folder is made or a font loaded, so they leave
    // nothing on disk.
    if (options.help) {
        std::printf("%s", ProgramOptions::Usage().c_str());
        return 0;
    }
    if (options.version) {
        std::printf("corvanta-virtual-printer %s\n", KV_VERSION);
        return 0;
    }
    if (!JobFiles::MakeFolder(options.outFolder, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    GlyphFont font(options.fontFile);
    // Not fatal: the program goes on with the fallback fonts, and with boxes where they have no
    // glyph either.
    if (!font.Loaded()) {
        std::fprintf(stderr, "Cannot load the font %s: text comes from the fallback fonts\n",
                     options.fontFile.c_str());
    }
    if (font.FallbacksLoaded() == 0) {
        std::fprintf(stderr,
                     "No fallback fonts found (Debian packages %s): characters the font lacks "
                     "print as boxes\n",
                     FallbackFonts::kPackages);
    }
    // Lives until main returns, as the printer and the window keep pointers to it. ServeRange does
    // not use it: each of its printers fills its own from the options.
    PrinterConditions conditions;
    conditions.paperOut = options.paperOut;
    conditions.coverOpen = options.coverOpen;
    conditions.offline = options.offline;
    conditions.failJobs = options.failJobs;
    // The order decides: replaying comes before serving, and a range is served without a window
    // whatever the display.
    if (!options.replayFiles.empty()) return Replay(options, &conditions, &font);
    if (options.lastPort != 0) return ServeRange(options);
    // QApplication aborts the program when it finds no display, so one of these must be set before
    // a window is tried; QT_QPA_PLATFORM can name a platform that needs no display server.
    const bool display =
        std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY") || std::getenv("QT_QPA_PLATFORM");
    if (options.headless || !display) return ServeHeadless(options, &conditions, &font);
    return ServeWithWindow(argc, argv, options, &conditions, &font);
}
