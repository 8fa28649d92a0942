#pragma once

#include <string>

#include "PrinterConfig.h"

// Reads the agent's configuration, a YAML file (libyaml):
//
//   interval: 10          # seconds between polls, for every printer that sets none
//   timeout: 3            # seconds a poll waits for the printer
//   labels: {region: north}      # on every printer's series
//   printers:
//     - name: shop042-till1
//       port: tcp:10.4.2.11      # as `corvanta --port` takes it
//       interval: 5
//       labels: {shop: "042", till: "1"}
//
// A fault is named by its line: "agent.conf:7: unknown key \"prot\" (name, port, interval,
// timeout, labels)", and nothing of the file is taken. Any thread; no state.
namespace ConfigFile {

// `defaultInterval` and `defaultTimeout` apply where the file sets none (`--interval`).
bool ReadText(const std::string& text, const std::string& nameInErrors, double defaultInterval,
              double defaultTimeout, AgentConfig* config, std::string* error);
// An unreadable file is an error too, named with its reason.
bool Read(const std::string& path, double defaultInterval, double defaultTimeout,
          AgentConfig* config, std::string* error);

}  // namespace ConfigFile
