#pragma once

#include <time.h>

#include <cstddef>

// What the agent tells systemd (sd_notify; nothing when not started by it): ready once it
// serves, reloading while it re-reads, alive at each watchdog period, stopping.
namespace ServiceNotice {

void Ready(size_t printers);
void Reloading();
void Stopping();
void Alive();
// Half the watchdog time systemd set (WatchdogSec=), or 5 s when there is none.
timespec WatchdogPeriod();

}  // namespace ServiceNotice
