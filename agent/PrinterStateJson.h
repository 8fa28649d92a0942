#pragma once

#include <string>

#include "PrinterReading.h"

// The JSON texts the agent publishes over MQTT, built with cJSON (so always valid UTF-8 JSON).
namespace PrinterStateJson {

// A printer's state, retained on corvanta/<printer>/state: what changes it is a change worth
// publishing (the time of the last answer is left out for that reason):
// {"printer":"till1","up":true,"busy":false,"online":true,"paper":"present","paper_out":false,
//  "paper_near_end":false,"cover_open":false,"drawer_open":false,"error":false,"errors":[],
//  "result":"ok","port_kind":"tcp","labels":{"shop":"042"}}
std::string State(const PrinterReading& reading);

// One Home Assistant discovery message of a binary sensor of the printer: its config topic,
// and its payload naming the state topic, the template reading it, the device and the agent's
// availability topic.
struct Discovery {
    std::string topic;
    std::string payload;
};
// The printer's sensors: answering, paper out, paper near end, cover open, error, drawer open,
// on line (each `key` a field of the state).
std::vector<Discovery> DiscoveryMessages(const PrinterReading& reading,
                                         const std::string& agentTopic);

std::string StateTopic(const std::string& printer);

}  // namespace PrinterStateJson
