#pragma once

#include <QString>
#include <optional>

struct CommandLinePort;

// `corvanta --doctor`: writes the report for the port (or the machine alone) to standard output
// as "text" or "json". Exit status 0 when it found no problem, 1 when it did, 2 for an unknown
// format.
int runDoctor(const std::optional<CommandLinePort>& port, const QString& format);
