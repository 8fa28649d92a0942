#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <optional>

#include "port/CommandLinePort.h"

// The tool without a window: --list-tests, and --run with its companions, which run tests
// against the port and end the program.
QList<QCommandLineOption> headlessOptions();

// The exit status when the command line asks for the tool without a window (0 every test passed,
// 1 one failed, 2 a usage error or a report that could not be written, 3 the port did not open);
// nothing when it asks for the window.
// Needs a QCoreApplication.
std::optional<int> runHeadlessIfAsked(const QCommandLineParser& parser,
                                      const std::optional<CommandLinePort>& port);
