#pragma once

#include <chrono>
#include <string>

class DoctorReport;

// How long the checks of a network printer's port take at most, unless the reader says.
inline constexpr std::chrono::milliseconds kDefaultTcpCheckTime{3000};

// Checks a network printer: the name resolves (within its own time), then, all within `timeout`
// which the report states, that the port connects and the printer answers a status request
// through the SDK's query. When the port does not connect, says whether the host answers on the
// LPD or IPP port instead; when it connects but stays silent, whether it speaks HTTP (a web or IPP
// server, not a raw port). A port that refuses or stays silent gets the fixes a technician tries
// first: the raw port most printers use, where the printer's address is found, the route to it.
// Sends only status requests.
void checkTcpPrinter(const std::string& host, int port, std::chrono::milliseconds timeout,
                     DoctorReport& report);
