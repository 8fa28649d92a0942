/*
 * Turns the command line into an AppOptions record, one left-to-right pass in which each option
 * either sets its field or leaves a message in the error text. The loop and its helpers share one
 * index, which a helper moves forward when an option takes a value. The first bad argument ends
 * the pass, so a caller must look at the error before using the other fields. A repeated option
 * overwrites the earlier value, except that printers add up.
 */
#include "AppOptions.h"

#include "ReceiptModel.h"

namespace {

// Splits at the last colon, so a host may hold colons itself: "[::1]:8000" gives host "[::1]",
// brackets kept, and port 8000.
bool ParseListen(const std::string& value, AppOptions* options) {
    const size_t colon = value.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == value.size()) {
        options->error = "--listen takes HOST:PORT, not \"" + value + "\"";
        return false;
    }
    const std::string port = value.substr(colon + 1);
    // The digit and length tests must come before std::stoi, which throws on text it can't convert
    // or hold; five digits reach 99999 at most.
    if (port.find_first_not_of("0123456789") != std::string::npos || port.size() > 5 ||
        std::stoi(port) < 1 || std::stoi(port) > 65535) {
        options->error = "--listen: the port must be 1 to 65535, not \"" + port + "\"";
        return false;
    }
    options->listenHost = value.substr(0, colon);
    options->listenPort = std::stoi(port);
    return true;
}

// Leaves the index on the value, so the caller's loop steps past it. The value is taken as it
// stands, even if it looks like an option.
bool TakeValue(const std::vector<std::string>& arguments, size_t* index, std::string* value,
               AppOptions* options) {
    const std::string& option = arguments[*index];
    if (*index + 1 >= arguments.size()) {
        options->error = option + " needs a value";
        return false;
    }
    *value = arguments[++*index];
    return true;
}

bool ApplyOption(const std::vector<std::string>& arguments, size_t* index, AppOptions* options) {
    const std::string& option = arguments[*index];
    std::string value;
    if (option == "--help" || option == "-h") {
        options->showHelp = true;
        return true;
    }
    if (option == "--version") {
        options->showVersion = true;
        return true;
    }
    // Tested before a value is taken, so an unknown option in last place is reported as unknown,
    // not as lacking a value.
    if (option != "--listen" && option != "--state-dir" && option != "--printer" &&
        option != "--log-level") {
        options->error = "unknown option \"" + option + "\"";
        return false;
    }
    if (!TakeValue(arguments, index, &value, options)) return false;
    if (option == "--listen") return ParseListen(value, options);
    if (option == "--state-dir") {
        options->stateDir = value;
        return true;
    }
    if (option == "--log-level") {
        options->logLevel = value;
        return true;
    }
    PrinterOption printer;
    if (!ParsePrinterOption(value, &printer, &options->error)) return false;
    options->printers.push_back(printer);
    return true;
}

}  // namespace

// The first equals sign ends the name, so the port may contain more: "Till=file:/tmp/a=b" names
// Till on file:/tmp/a=b.
bool ParsePrinterOption(const std::string& text, PrinterOption* printer, std::string* error) {
    const size_t equals = text.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == text.size()) {
        *error = "--printer takes NAME=PORT[,driver=D], not \"" + text + "\"";
        return false;
    }
    printer->name = text.substr(0, equals);
    printer->port = text.substr(equals + 1);
    printer->driver = ReceiptModel::Default().driverName;
    const std::string marker = ",driver=";
    const size_t driverAt = printer->port.rfind(marker);
    // A driver counts only as the last comma-separated part; with another comma after it, the text
    // stays in the port and the default driver holds.
    if (driverAt != std::string::npos &&
        printer->port.find(',', driverAt + marker.size()) == std::string::npos) {
        printer->driver = printer->port.substr(driverAt + marker.size());
        printer->port.erase(driverAt);
    }
    if (!ReceiptModel::Find(printer->driver)) {
        *error = "--printer " + printer->name + ": no driver \"" + printer->driver +
                 "\" (receipt-80mm or receipt-58mm)";
        return false;
    }
    return true;
}

AppOptions ParseAppOptions(const std::vector<std::string>& arguments) {
    AppOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (!ApplyOption(arguments, &i, &options)) return options;
    }
    // Checked after the loop because options come in any order; help and version work without a
    // directory.
    if (options.stateDir.empty() && !options.showHelp && !options.showVersion)
        options.error = "--state-dir DIR is needed: printers and jobs are kept there";
    return options;
}

const char* AppUsage() {
    return "Usage: corvanta-printer-app --state-dir DIR [--listen HOST:PORT]\n"
           "                            [--printer NAME=PORT[,driver=D]] ...\n"
           "An IPP Everywhere printer for receipt printers, reached through the Corvanta SDK.\n"
           "  --listen HOST:PORT   where to take IPP and web requests (default localhost:8000)\n"
           "  --state-dir DIR      the printers, their settings and the job spool\n"
           "  --printer NAME=PORT  a printer on an SDK port name (tcp:HOST[:PORT],\n"
           "                       com:DEVICE[:BAUD], usb:PATH, usbid:VID:PID, lpt:PATH,\n"
           "                       file:PATH, prn:QUEUE); driver receipt-80mm (default)\n"
           "                       or receipt-58mm\n"
           "  --log-level LEVEL    debug, info, warn, error or fatal (default info)\n"
           "  --version, --help\n";
}
