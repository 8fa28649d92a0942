/*
 * Turns the agent's command line into an AgentOptions. Parse walks the arguments once: flags set a
 * bool, while the other options take the next argument and store it or hand it to a helper, and
 * the first failure ends the walk with a message in *error. Printer names, ports and seconds go
 * through ConfigChecks, which the configuration file's values pass too, so a setting meets the
 * same limits whichever way it is given.
 */
#include "AgentOptions.h"

#include <cstdlib>

#include "ConfigChecks.h"
#include "MqttAddress.h"

namespace {

// NAME=PORT, both checked; the port may hold '=' (a file path).
bool ParsePrinter(const std::string& text, PrinterConfig* printer, std::string* error) {
    // The first '=' splits the text, which is unambiguous because a valid name cannot hold one:
    // "till1=usb:/dev/a=b" gives the name "till1" and the port "usb:/dev/a=b".
    const size_t equals = text.find('=');
    if (equals == std::string::npos) {
        *error = "--printer takes NAME=PORT (for example till1=tcp:10.0.0.7)";
        return false;
    }
    printer->name = text.substr(0, equals);
    printer->port = text.substr(equals + 1);
    std::string problem = ConfigChecks::PrinterNameProblem(printer->name);
    // The port is looked at only once the name has passed, so the message reports one problem at a
    // time.
    if (problem.empty()) problem = ConfigChecks::PortProblem(printer->port);
    if (!problem.empty()) *error = "--printer " + printer->name + ": " + problem;
    return problem.empty();
}

// Parses first and checks the range second, with the option's name choosing the limits: 700 passes
// for --interval (up to 86400) but not for --timeout (up to 600).
bool ParseSecondsOption(const std::string& option, const std::string& text, double* seconds,
                        std::string* error) {
    std::string problem;
    if (!ConfigChecks::ParseSeconds(text, seconds)) {
        problem = "takes a number of seconds";
    } else {
        problem = option == "--timeout" ? ConfigChecks::TimeoutProblem(*seconds)
                                        : ConfigChecks::IntervalProblem(*seconds);
    }
    if (!problem.empty()) *error = option + " " + problem;
    return problem.empty();
}

}  // namespace

bool AgentOptions::Parse(int argc, char** argv, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help" || option == "-h") {
            // The walk goes on after a flag, so "--help --bogus" still fails on the unknown
            // option.
            help = true;
            continue;
        }
        if (option == "--version") {
            version = true;
            continue;
        }
        if (option == "--check") {
            checkOnly = true;
            continue;
        }
        static const char* const kWithValue[] = {"--config", "--printer", "--interval", "--timeout",
                                                 "--listen", "--workers", "--mqtt"};
        bool takesValue = false;
        // Being known is settled before looking for a value, so a misspelled last option is
        // reported as unknown and not as lacking a value. A new option with a value needs an entry
        // here as well as a branch below.
        for (const char* known : kWithValue) takesValue = takesValue || option == known;
        if (!takesValue) {
            *error = "Unknown option " + option;
            return false;
        }
        if (i + 1 >= argc) {
            *error = option + " needs a value";
            return false;
        }
        // The next argument is taken whatever it looks like: "--config --check" makes "--check"
        // the path.
        const std::string value = argv[++i];
        bool good = true;
        if (option == "--config") {
            configPath = value;
            configGiven = true;
        } else if (option == "--printer") {
            PrinterConfig printer;
            good = ParsePrinter(value, &printer, error);
            commandLinePrinters.push_back(printer);
        } else if (option == "--interval") {
            good = ParseSecondsOption(option, value, &intervalSeconds, error);
        } else if (option == "--timeout") {
            good = ParseSecondsOption(option, value, &timeoutSeconds, error);
        } else if (option == "--listen") {
            listen = value;
        } else if (option == "--mqtt") {
            // Parsed only to refuse a malformed address now; what is kept is the text itself.
            MqttAddress address;
            good = MqttAddress::Parse(value, &address, error);
            mqtt = value;
        } else {
            char* end = nullptr;
            const long count = std::strtol(value.c_str(), &end, 10);
            // "12x" fails because strtol stops at the 'x'. An empty text gives 0 and a huge number
            // saturates at the limits of long, so both fall outside the range.
            good = *end == '\0' && count >= 1 && count <= 90;
            if (!good) *error = "--workers takes 1 to 90";
            workers = size_t(count);
        }
        if (!good) return false;
    }
    return true;
}

std::string AgentOptions::Usage() {
    return "Usage: corvanta-agent [options]\n"
           "Watches receipt printers' status and serves it to Prometheus.\n"
           "  --config FILE       the printers (YAML; default /etc/corvanta/agent.conf)\n"
           "  --printer NAME=PORT a printer besides the file's, PORT as corvanta --port takes it\n"
           "                      (tcp:HOST[:PORT], com:DEVICE[:BAUD], usb:PATH, lpt:PATH …);\n"
           "                      give it again for more printers\n"
           "  --interval S        seconds between polls where the file sets none (default 10)\n"
           "  --timeout S         seconds a poll waits for the printer (default 3)\n"
           "  --listen HOST:PORT  where /metrics and /healthz are served (default "
           "127.0.0.1:9464)\n"
           "  --mqtt mqtt://HOST[:PORT]  also publish each printer's state to this MQTT broker\n"
           "                      (retained on corvanta/PRINTER/state, Home Assistant discovery)\n"
           "  --workers N         polls at most N printers at once (default 64)\n"
           "  --check             read the configuration, say what is wrong, and exit\n"
           "  --version, --help\n"
           "SIGHUP re-reads the configuration file.\n";
}
