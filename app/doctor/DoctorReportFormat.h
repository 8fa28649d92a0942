#pragma once

#include <string>

class DoctorReport;

// The report for a person (sections, one line per finding, the fix indented below) and for a
// program (one JSON object).
std::string doctorReportText(const DoctorReport& report);
std::string doctorReportJson(const DoctorReport& report);
