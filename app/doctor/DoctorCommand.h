#pragma once

#include <QString>
#include <optional>

struct CommandLinePort;

// `corvanta --doctor`: writes the report for the port (or the machine alone) to standard output
// as "text" or "json"; a network port's checks take `timeout` seconds at most (empty: the
// default). Exit status 0 when it found no problem, 1 when it did, 2 for an unknown format or a
// time-out that is not a number of seconds.
int runDoctor(const std::optional<CommandLinePort>& port, const QString& format,
              const QString& timeout);
