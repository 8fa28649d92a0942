/*
 * Sends the agent's state to systemd, one sd_notify message per call, and works out how often to
 * ping the watchdog.
 */
#include "ServiceNotice.h"

#include <systemd/sd-daemon.h>

#include <string>

namespace ServiceNotice {

void Ready(size_t printers) {
    // READY=1 also ends the reload that Reloading() announced.
    const std::string status =
        "READY=1\nSTATUS=Watching " + std::to_string(printers) + " printer(s)";
    sd_notify(0, status.c_str());
}

void Reloading() {
    sd_notify(0, "RELOADING=1");
}

void Stopping() {
    sd_notify(0, "STOPPING=1");
}

void Alive() {
    sd_notify(0, "WATCHDOG=1");
}

void Stuck(const std::string& reason) {
    const std::string status = "STATUS=Stuck: " + reason;
    sd_notify(0, status.c_str());
}

timespec WatchdogPeriod() {
    uint64_t microseconds = 0;
    if (sd_watchdog_enabled(0, &microseconds) <= 0 || microseconds == 0) microseconds = 10000000;
    const uint64_t half = microseconds / 2;
    // A watchdog time of 3 s has a half of 1500000 microseconds: 1 s and 500000000 ns.
    return timespec{time_t(half / 1000000), long(half % 1000000) * 1000};
}

}  // namespace ServiceNotice
