#pragma once

#include <string>

class DoctorReport;

// Checks a network printer: the name resolves, the port connects and the printer answers a
// status request through the SDK's query. When the port does not connect, says whether the
// host answers on the LPD or IPP port instead; when it connects but stays silent, whether it
// speaks HTTP (a web or IPP server, not a raw port). Sends only status requests.
void checkTcpPrinter(const std::string& host, int port, DoctorReport& report);
