/*
 * Turns the command line into the fields of ProgramOptions and supplies the values that depend on
 * the environment or on other options. Parse walks the arguments once, checks each value with
 * Number, Size or a comparison, and stops at the first error with a message. Rules that involve
 * several options are checked after the walk, so their order on the command line does not matter
 * there. HeldJobsLimit is worked out from the output limit when asked for, after parsing.
 */
#include "ProgramOptions.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>

namespace {

// Takes a decimal number that fills the whole text and lies in low..high, both included; `*value`
// is left alone on failure.
bool Number(const std::string& text, long low, long high, long* value) {
    char* end = nullptr;
    const long parsed = std::strtol(text.c_str(), &end, 10);
    // The empty text needs its own test, since strtol stops at its end just as it does after a
    // good number. "80x" fails because parsing stops at the x. A number too large for long comes
    // back as the largest long, which is above the limits used here.
    if (text.empty() || *end != '\0' || parsed < low || parsed > high) return false;
    *value = parsed;
    return true;
}

// A byte count with an optional K, M or G (powers of 1024).
bool Size(const std::string& text, uint64_t* value) {
    char* end = nullptr;
    const unsigned long long parsed = std::strtoull(text.c_str(), &end, 10);
    // strtoull would skip leading spaces and accept a minus sign, turning "-1" into a huge count,
    // so the first character must be a digit.
    if (text.empty() || !std::isdigit(static_cast<unsigned char>(text[0]))) return false;
    // Whatever follows the digits has to be a known suffix as a whole: "1.5G" leaves ".5G" and is
    // refused.
    const std::string suffix = end;
    int shift = 0;
    if (suffix == "K" || suffix == "k")
        shift = 10;
    else if (suffix == "M")
        shift = 20;
    else if (suffix == "G")
        shift = 30;
    else if (!suffix.empty())
        return false;
    // Tested before shifting, as the shift would silently lose high bits: 17179869184G would be 2
    // to the power of 64 and is refused, while 500M gives 500 << 20 = 524288000.
    if (parsed > (UINT64_MAX >> shift)) return false;
    *value = uint64_t(parsed) << shift;
    return true;
}

}  // namespace

// The limits and defaults in this text are written out by hand, so a change in Parse or in a
// field's default has to be repeated here.
std::string ProgramOptions::Usage() {
    return "Usage: corvanta-virtual-printer [options]\n"
           "A receipt and label printer that prints to PNG files.\n"
           "  --address A        listen on IPv4 address A (default 127.0.0.1)\n"
           "  --port N           TCP port (default 9100; 0 picks a free one)\n"
           "  --ports FIRST-LAST a printer on every TCP port from FIRST to LAST (at most 5000),\n"
           "                     each with its own state and jobs folder DIR/port-NNNNN; no "
           "window\n"
           "  --width 384|576    paper width in dots: 58 mm or 80 mm paper (default 576)\n"
           "  --out DIR          write job-NNNN.png and job-NNNN.log into DIR\n"
           "  --replay FILE      render a captured byte stream and exit; FILE - is standard\n"
           "                     input; give it again for more streams, one connection each\n"
           "  --strict           with --replay: exit with status 3, naming it, when a command\n"
           "                     was unknown, too large or cut short, or a character had no\n"
           "                     glyph in any font\n"
           "  --log-format text|jsonl\n"
           "                     job logs as text (job-NNNN.log, the default) or one JSON\n"
           "                     object a command (job-NNNN.jsonl)\n"
           "  --headless         no window\n"
           "  --no-discovery     do not answer network printer discovery\n"
           "  --discovery-port N UDP port for discovery (default 3289; 0 picks a free one)\n"
           "  --name TEXT        name given in discovery answers\n"
           "  --font FILE        font file for text (default WenQuanYi Zen Hei Mono); what it\n"
           "                     lacks comes from DejaVu and Noto fonts\n"
           "  --max-output SIZE  stop saving jobs once their files reach SIZE bytes (K, M, G\n"
           "                     suffixes; default 1G; 0 never stops); jobs held while the\n"
           "                     printer cannot print take at most 64M of memory, or SIZE\n"
           "                     when smaller, and those beyond are dropped\n"
           "  --idle-timeout S   a waiting client is served after S seconds at most: the\n"
           "                     connection in progress then gives way (default 30; 0 never)\n"
           "  --job-timeout S    a job ends after S seconds with nothing received (default\n"
           "                     2; 0: only cuts and the end of a connection end jobs)\n"
           "  --help, --version  say how to use it, or its version, and exit\n"
           "  --paper-out, --cover-open, --offline, --fail-jobs\n"
           "                     start with that condition set (the window can change it)\n";
}

uint64_t ProgramOptions::HeldJobsLimit() const {
    const uint64_t bound = VirtualPrinter::kMaxHeldBytes;
    // 0 means no limit on disk, not no memory, so it must not reach min(), which would return 0.
    // With the 64M bound the usage text gives, 10M stays 10M and 2G becomes 64M.
    return maxOutput == 0 ? bound : std::min(bound, maxOutput);
}

std::string ProgramOptions::DefaultOutFolder() {
    const char* data = std::getenv("XDG_DATA_HOME");
    // A variable set to nothing counts as unset, here and for HOME below.
    if (data && *data) return std::string(data) + "/corvanta-virtual-printer";
    const char* home = std::getenv("HOME");
    // Without HOME the folder lies below the current directory.
    return std::string(home && *home ? home : ".") + "/.local/share/corvanta-virtual-printer";
}

// Options that take a value read the next argument and step over it with ++i. A repeated option
// overrides the earlier one, except --replay, which adds a stream each time. --help and --version
// only set a flag, so a bad argument after them still makes the call fail.
bool ProgramOptions::Parse(int argc, char** argv, std::string* error) {
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        // Looked up for every option, even one that takes none: in "--headless --port 9100" the
        // value seen at --headless is "--port", which is ignored and then read as the next option.
        const std::string value = hasValue ? argv[i + 1] : "";
        long number = 0;
        auto needsValue = [&]() {
            if (!hasValue) *error = option + " needs a value";
            return hasValue;
        };
        if (option == "--help" || option == "-h") {
            help = true;
        } else if (option == "--version") {
            version = true;
        } else if (option == "--headless") {
            headless = true;
        } else if (option == "--no-discovery") {
            server.answerDiscovery = false;
        } else if (option == "--paper-out") {
            paperOut = true;
        } else if (option == "--cover-open") {
            coverOpen = true;
        } else if (option == "--offline") {
            offline = true;
        } else if (option == "--fail-jobs") {
            failJobs = true;
        } else if (option == "--strict") {
            strict = true;
        } else if (option == "--log-format") {
            if (!needsValue()) return false;
            if (value != "text" && value != "jsonl") {
                *error = "--log-format takes text or jsonl, not \"" + value + "\"";
                return false;
            }
            jsonLog = value == "jsonl";
            ++i;
        } else if (option == "--address" || option == "--out" || option == "--replay" ||
                   option == "--name" || option == "--font") {
            if (!needsValue()) return false;
            // At most one of these tests holds, as `option` is a single name.
            if (option == "--address") server.address = value;
            if (option == "--out") outFolder = value;
            if (option == "--replay") replayFiles.push_back(value);
            if (option == "--name") server.name = value;
            if (option == "--font") fontFile = value;
            ++i;
        } else if (option == "--port" || option == "--discovery-port") {
            if (!needsValue()) return false;
            // 0 is accepted, since it asks for a free port.
            if (!Number(value, 0, 65535, &number)) {
                *error = option + " takes a port number, not \"" + value + "\"";
                return false;
            }
            (option == "--port" ? server.port : server.discoveryPort) = uint16_t(number);
            ++i;
        } else if (option == "--ports") {
            if (!needsValue()) return false;
            const size_t dash = value.find('-');
            long last = 0;
            // "9100-9102" splits at the first dash. The first port starts at 1, because a range
            // cannot begin at a port picked later. It must be parsed before the second, whose
            // lower bound it is. Both ends count, hence 4999: from 9100 the last port may be
            // 14099, which makes 5000.
            if (dash == std::string::npos || !Number(value.substr(0, dash), 1, 65535, &number) ||
                !Number(value.substr(dash + 1), number, std::min(65535L, number + 4999), &last)) {
                *error = "--ports takes FIRST-LAST, at most 5000 ports, not \"" + value + "\"";
                return false;
            }
            server.port = uint16_t(number);
            lastPort = uint16_t(last);
            headless = true;
            ++i;
        } else if (option == "--max-output") {
            if (!needsValue()) return false;
            if (!Size(value, &maxOutput)) {
                *error = "--max-output takes a size such as 500M or 2G, not \"" + value + "\"";
                return false;
            }
            ++i;
        } else if (option == "--idle-timeout" || option == "--job-timeout") {
            if (!needsValue()) return false;
            // A day at most, so the milliseconds, 86400000, fit an int.
            if (!Number(value, 0, 86400, &number)) {
                *error = option + " takes seconds from 0 to 86400, not \"" + value + "\"";
                return false;
            }
            (option == "--idle-timeout" ? server.idleTimeoutMs : server.jobTimeoutMs) =
                int(number) * 1000;
            ++i;
        } else if (option == "--width") {
            if (!needsValue()) return false;
            if (value != "384" && value != "576") {
                *error =
                    "--width takes 384 (58 mm paper) or 576 (80 mm paper), not \"" + value + "\"";
                return false;
            }
            // The text was compared above, so anything but 384 is 576 here.
            paperWidth = value == "384" ? 384 : 576;
            ++i;
        } else {
            *error = "Unknown option \"" + option + "\"";
            return false;
        }
    }
    // Has to wait for the end of the walk, as --strict may come before --replay.
    if (strict && replayFiles.empty()) {
        *error = "--strict goes with --replay";
        return false;
    }
    // A nonzero lastPort tells that --ports was given, since its ports start at 1.
    if (lastPort != 0 && (!replayFiles.empty() || server.port > lastPort)) {
        *error = "--ports serves printers: it goes without --replay and --port";
        return false;
    }
    // Also applies when --out was given an empty value.
    if (outFolder.empty()) outFolder = DefaultOutFolder();
    return true;
}
