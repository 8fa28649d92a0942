#pragma once

#include <string>
#include <vector>

class DoctorReport;

// The report for a person (sections, one line per finding, each fix indented below it) and for a
// program (one JSON object).
std::string doctorReportText(const DoctorReport& report);
std::string doctorReportJson(const DoctorReport& report);
// Every finding's fix commands in the report's order, as the text shows them, for a person to
// paste into a shell in one go.
std::vector<std::string> doctorFixCommands(const DoctorReport& report);
