#pragma once

#include <chrono>
#include <optional>

#include "DoctorReport.h"
#include "TcpCheck.h"

struct CommandLinePort;

// Looks at the machine and, when one is named, at one port, and says what stands between this
// user and the printer with a command to fix each problem. Reads /dev, /sys, /proc (below
// KVSDK_ROOT) and the print server's queue list; changes nothing and prints nothing. A network
// port's checks take `networkTimeout` at most, besides the name lookup.
DoctorReport diagnose(const std::optional<CommandLinePort>& port,
                      std::chrono::milliseconds networkTimeout = kDefaultTcpCheckTime);
