/*
 * Starts the program: reads the command line, does the work that needs no window, and otherwise
 * shows the main window. readCommandLine() runs under a QCoreApplication of its own, which is gone
 * before main() makes the QApplication, since Qt allows one application object at a time. It hands
 * back nothing for a usage error, which becomes exit status 2, or else the choices, with an exit
 * status in them if a run without a window has already taken place.
 */
#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <optional>

#include "BuildConfiguration.h"
#include "EmbeddedFont.h"
#include "ShownText.h"
#include "TerminalDiagnostics.h"
#include "Widget.h"
#include "doctor/DoctorCommand.h"
#include "headless/HeadlessCommand.h"
#include "panels/PortPanel.h"
#include "port/CommandLinePort.h"

namespace {

// The command line: --help, --version and --doctor answer and end the program; --port chooses a
// port and --open opens it at once. Read before any window exists, so they work without a display.
struct CommandLine {
    // Empty when --port was not given; a port that does not parse ends the reading with an error
    // instead.
    std::optional<CommandLinePort> port;
    bool open = false;
    // Set when the command line's work is done without a window: the exit status.
    std::optional<int> finished;
    bool doctor = false;
    // "text" unless --format was given; the value is not checked here.
    QString format;
    QString doctorTimeout;  // empty: the doctor's own
};

std::optional<CommandLine> readCommandLine(int argc, char* argv[]) {
    // QCoreApplication keeps a reference to argc, so the parameter has to outlive it, as it does
    // here.
    QCoreApplication reader(argc, argv);
    QCoreApplication::setApplicationName("corvanta");
    QCoreApplication::setApplicationVersion(CORVANTA_VERSION);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        "Exercises receipt and label printers: prints text, codes and pictures, sends commands "
        "and files, runs printer tests and shows what the printer answers.\n\n"
        "Without a window: corvanta --port tcp:127.0.0.1 --run "
        "Query/QueryPrinterStatus,Basic/FontCheck --report results.xml");
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption port(
        "port",
        "Start with this port chosen: tcp:HOST[:PORT], com:DEVICE[:BAUD], usb:PATH, "
        "usbid:VID:PID, lpt:PATH, file:PATH or prn:QUEUE.",
        "port");
    const QCommandLineOption open("open", "Open the chosen port at once.");
    const QCommandLineOption verbose(
        "verbose",
        "Write diagnostic lines (the tool's, Qt's and the printer library's) to standard error; "
        "without it the tool writes nothing there unless something is wrong with the command.");
    const QCommandLineOption doctor(
        "doctor",
        "Find out what stands between this user and the printer (the --port one, if given) and "
        "print the fixes as commands, without a window; exits 0 when all is well, 1 if not. "
        "Example: corvanta --doctor --port usb:/dev/usb/lp0");
    const QCommandLineOption format("format", "The doctor's report as text (the default) or json.",
                                    "format", "text");
    const QCommandLineOption timeout(
        "timeout", "The doctor's checks of a network port take at most this many seconds (3).",
        "seconds");
    parser.addOption(port);
    parser.addOption(open);
    parser.addOption(verbose);
    parser.addOption(doctor);
    parser.addOption(format);
    parser.addOption(timeout);
    parser.addOptions(headlessOptions());
    // A mistyped option is a usage error (2), which scripts tell apart from a failed test (1).
    if (!parser.parse(QCoreApplication::arguments())) {
        printShownLine(stderr, "corvanta: " + parser.errorText());
        return std::nullopt;
    }
    // process() parses again and answers --help and --version, which end the program here. Called
    // alone, it would also handle a mistyped option itself and exit with 1, hence the parse()
    // before it.
    parser.process(reader);
    chooseTerminalDiagnostics(parser.isSet(verbose));
    CommandLine line;
    line.open = parser.isSet(open);
    line.doctor = parser.isSet(doctor);
    line.format = parser.value(format);
    line.doctorTimeout = parser.value(timeout);
    if (parser.isSet(port)) {
        QString error;
        line.port = parseCommandLinePort(parser.value(port), &error);
        if (!line.port) {
            printShownLine(stderr, "corvanta: " + error);
            return std::nullopt;
        }
    }
    // Asks isSet(), because value() gives the default "text" even when the option is absent.
    if (parser.isSet(format) && !line.doctor) {
        printShownLine(stderr, QString("corvanta: --format needs --doctor"));
        return std::nullopt;
    }
    if (parser.isSet(timeout) && !line.doctor) {
        printShownLine(stderr, QString("corvanta: --timeout needs --doctor"));
        return std::nullopt;
    }
    // Called while the reader still exists: a run without a window needs its event loop. It comes
    // after the port is parsed and the doctor's options are checked, so a mistake there ends the
    // program before any test starts.
    line.finished = runHeadlessIfAsked(parser, line.port);
    if (line.finished) return line;
    // Applies to --doctor as well: "--doctor --open" without a port is a usage error.
    if (line.open && !line.port) {
        printShownLine(stderr, QString("corvanta: --open needs --port"));
        return std::nullopt;
    }
    return line;
}

}  // namespace

int main(int argc, char* argv[]) {
    // Comes before the command line is read, so that it is in force until
    // chooseTerminalDiagnostics() acts on --verbose.
    keepTerminalQuiet();
    const auto line = readCommandLine(argc, argv);
    if (!line) return 2;
    // Checked before the doctor: when both were asked for, the run's exit status is returned and
    // the doctor does not start.
    if (line->finished) return *line->finished;
    // Runs before the QApplication is made, so a missing display does not stop it.
    if (line->doctor) return runDoctor(line->port, line->format, line->doctorTimeout);
    QApplication application(argc, argv);
    // The desktop theme's icon is used if it has one by this name, the built-in picture if not.
    QApplication::setWindowIcon(QIcon::fromTheme("corvanta", QIcon(":/icons/corvanta.png")));
    registerEmbeddedFont();
    Widget widget;
    if (line->port) widget.portPanel().choose(*line->port);
    widget.show();
    // A port is certain to have been chosen by now, since readCommandLine() refuses --open without
    // one.
    if (line->open) widget.portPanel().openChosenPort();
    return application.exec();
}
