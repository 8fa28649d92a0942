#pragma once

#include <chrono>
#include <string>
#include <vector>

// The network checks' small steps, each ending by a deadline the caller shares among them, so
// that a silent host costs the checks' time once, not once per step.
using ProbeClock = std::chrono::steady_clock;

// What is left until the deadline, in milliseconds; 0 once it has passed.
int millisecondsLeft(ProbeClock::time_point deadline);

// A socket connected to the IPv4 address's port before the deadline, or -1.
int connectBefore(const std::string& address, int port, ProbeClock::time_point deadline);

// Which of the ports accept a connection before the deadline. All are tried at once, and each
// connection is closed as soon as it is made: nothing is sent.
std::vector<bool> portsAccepting(const std::string& address, const std::vector<int>& ports,
                                 ProbeClock::time_point deadline);

// The first bytes (64 at most) the peer sends before the deadline; empty when none come.
std::string answerBefore(int fd, ProbeClock::time_point deadline);
