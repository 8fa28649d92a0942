#pragma once

#include <string>

// Where the MQTT broker is: `mqtt://HOST[:PORT]` (port 1883 when none is given). Names of users
// and passwords do not go on a command line, where every local user can read them.
struct MqttAddress {
    std::string host;
    int port = 1883;

    // False with a reason for anything else.
    static bool Parse(const std::string& url, MqttAddress* address, std::string* error);
};
