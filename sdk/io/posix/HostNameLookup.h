#pragma once

#include <chrono>
#include <string>

// Looks up the IPv4 address of a host name without letting the resolver hold the caller past a
// deadline. getaddrinfo waits as long as resolv.conf says (10 s and more for a name server that
// drops queries) and cannot be interrupted, so it runs on a thread of its own; a lookup still
// running at the deadline is abandoned: its thread ends when the resolver gives up, keeping the
// result to itself, and the caller goes on at once.
class HostNameLookup {
  public:
    using Clock = std::chrono::steady_clock;

    // The dotted address of `name`, or empty with `reason` saying why: the name is unknown, or it
    // did not resolve before `deadline` (Clock::time_point::max(): wait as long as the resolver).
    static std::string Resolve(const std::string& name, Clock::time_point deadline,
                               std::string* reason);

  private:
    struct Outcome;
    static void Run(const std::string& name, Outcome& outcome);
};
