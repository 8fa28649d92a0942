#pragma once

#include <map>
#include <string>
#include <vector>

// One printer the agent watches, as the configuration file or `--printer NAME=PORT` gives it.
struct PrinterConfig {
    // Names the printer in metrics, MQTT topics and logs: letters, digits, '.', '_' and '-'.
    std::string name;
    // A port name as `corvanta --port` takes it ("tcp:10.0.0.7", "com:ttyUSB0:19200" …).
    std::string port;
    double intervalSeconds = 10;
    double timeoutSeconds = 3;
    // Keeps the port open between polls (the printer is the agent's alone); by default it is
    // opened for each poll only, so that a till program can print between polls.
    bool holdPort = false;
    // How the status is learnt: polled with the real-time requests at each interval, or sent by
    // the printer itself (automatic status) on a port held for it, read at each interval.
    enum class StatusMode { Poll, Automatic };
    StatusMode statusMode = StatusMode::Poll;
    // Added to every series of this printer ("shop", "till" …).
    std::map<std::string, std::string> labels;

    bool operator==(const PrinterConfig& other) const;
    bool operator!=(const PrinterConfig& other) const { return !(*this == other); }
};

// What the agent watches: the printers and the defaults the file gave.
struct AgentConfig {
    double defaultIntervalSeconds = 10;
    double defaultTimeoutSeconds = 3;
    std::vector<PrinterConfig> printers;
};
