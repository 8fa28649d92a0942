#pragma once

#include <time.h>

#include <cstddef>
#include <string>

// What the agent tells systemd (sd_notify; nothing when not started by it): ready once it
// serves, reloading while it re-reads, alive at each watchdog period while it polls, stopping.
namespace ServiceNotice {

void Ready(size_t printers);
void Reloading();
void Stopping();
void Alive();
// In place of Alive() while the agent no longer polls: the status says why, and the missing
// watchdog ping lets systemd restart it.
void Stuck(const std::string& reason);
// Half the watchdog time systemd set (WatchdogSec=), or 5 s when there is none.
timespec WatchdogPeriod();

}  // namespace ServiceNotice
