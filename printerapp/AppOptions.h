#pragma once

#include <string>
#include <vector>

// The command line of corvanta-printer-app, read without touching PAPPL, so that it can be
// checked on its own. Parse never exits: the caller prints `error` and the usage.
struct PrinterOption {
    std::string name;
    // The SDK port name, as `corvanta --port` takes it ("tcp:127.0.0.1:9100").
    std::string port;
    std::string driver;
};

struct AppOptions {
    std::string listenHost = "localhost";
    int listenPort = 8000;
    std::string stateDir;
    std::string logLevel = "info";
    std::vector<PrinterOption> printers;
    bool showHelp = false;
    bool showVersion = false;
    // Empty when the command line made sense.
    std::string error;
};

AppOptions ParseAppOptions(const std::vector<std::string>& arguments);

// "NAME=PORT[,driver=D]" into its parts. A port name may hold commas itself
// ("usb:VID:0x04B8,PID:0x0202"), so only a last ",driver=" part names the driver.
bool ParsePrinterOption(const std::string& text, PrinterOption* printer, std::string* error);

const char* AppUsage();
