#pragma once

#include <string>
#include <vector>

#include "PrinterConfig.h"

// The agent's command line.
struct AgentOptions {
    static constexpr const char* kDefaultConfig = "/etc/corvanta/agent.conf";

    std::string configPath = kDefaultConfig;
    // Whether --config was given: then the file must exist; the default may be missing.
    bool configGiven = false;
    std::vector<PrinterConfig> commandLinePrinters;
    double intervalSeconds = 10;
    double timeoutSeconds = 3;
    std::string listen = "127.0.0.1:9464";
    // mqtt://HOST[:PORT]; empty: no MQTT.
    std::string mqtt;
    size_t workers = 64;
    bool checkOnly = false;
    bool help = false;
    bool version = false;

    // False with a reason for a bad option or value.
    bool Parse(int argc, char** argv, std::string* error);
    static std::string Usage();
};
