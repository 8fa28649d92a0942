/*
 * Checks a broker URL piece by piece, from the scheme through the port to the host, and fills the
 * caller's address only once everything has passed.
 */
#include "MqttAddress.h"

#include <cstdlib>

#include "ConfigChecks.h"

bool MqttAddress::Parse(const std::string& url, MqttAddress* address, std::string* error) {
    static const std::string kScheme = "mqtt://";
    const std::string usage = "--mqtt takes mqtt://HOST[:PORT]";
    if (url.compare(0, kScheme.size(), kScheme) != 0) {
        *error = usage;
        return false;
    }
    std::string rest = url.substr(kScheme.size());
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    // Checked before the port, so that a URL with a password gets this reason and not a complaint
    // about its port.
    if (rest.find('@') != std::string::npos) {
        *error = usage + ", without a user or password (every local user could read them)";
        return false;
    }
    MqttAddress parsed;
    const size_t colon = rest.rfind(':');
    if (colon != std::string::npos) {
        char* end = nullptr;
        const long port = std::strtol(rest.c_str() + colon + 1, &end, 10);
        // The whole rest must be a number: "1883x" stops at the 'x' and is refused, as are "0",
        // "65536" and a colon with nothing after it.
        if (*end != '\0' || port < 1 || port > 65535 || colon + 1 == rest.size()) {
            *error = usage + ": a port is 1 to 65535";
            return false;
        }
        parsed.port = int(port);
        rest.resize(colon);
    }
    for (char c : rest) {
        if (!ConfigChecks::IsNameCharacter(c)) {
            *error = usage + ": a host is a name or an IPv4 address";
            return false;
        }
    }
    if (rest.empty()) {
        *error = usage;
        return false;
    }
    parsed.host = rest;
    *address = parsed;
    return true;
}
