#pragma once

#include <string>

// The checks a printer's settings pass wherever they come from (the file or the command line).
// Each returns an empty text when the value is good, else why it is not.
namespace ConfigChecks {

// Letters, digits, '.', '_' and '-': what printer names, host names and MQTT topic levels the
// agent makes keep to.
bool IsNameCharacter(char c);

// Printer names become Prometheus label values, MQTT topic levels and Home Assistant ids, so
// they keep to letters, digits, '.', '_' and '-' (1 to 64 of them).
std::string PrinterNameProblem(const std::string& name);
// A Prometheus label name of the user's own: [a-zA-Z_][a-zA-Z0-9_]*, not one of the agent's
// ("printer", "port_kind", "kind", "result", "le") and not starting with "__".
std::string LabelNameProblem(const std::string& name);
// A label value: valid UTF-8 without control bytes, at most 256 bytes.
std::string LabelValueProblem(const std::string& value);
// The SDK's own reading of a port name (Port_ParseName), with its reason when it is malformed.
std::string PortProblem(const std::string& port);
// Seconds between polls (0.1 to 86400) and a poll's time-out (0.1 to 600).
std::string IntervalProblem(double seconds);
std::string TimeoutProblem(double seconds);

// A number of seconds written as "10" or "2.5"; false for anything else.
bool ParseSeconds(const std::string& text, double* seconds);

}  // namespace ConfigChecks
