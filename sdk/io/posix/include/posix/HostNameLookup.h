#pragma once

#include <chrono>
#include <string>

// Looks up the IPv4 address of a host name without letting the resolver hold the caller past a
// deadline. getaddrinfo waits as long as resolv.conf says (10 s and more for a name server that
// drops queries) and cannot be interrupted, so it runs on a thread of its own; a caller still
// waiting at its deadline goes on at once and leaves the lookup behind, whose thread ends when
// the resolver gives up, keeping the result to itself.
//
// Lookups are bounded, so that a program retrying a name against a silent name server cannot
// pile up threads: callers asking for a name whose lookup is still running wait for that same
// lookup (one thread per name, however many callers and retries), and while kMostAbandoned
// lookups run that nobody waits for any more, a lookup of another name fails at once.
class HostNameLookup {
  public:
    using Clock = std::chrono::steady_clock;

    static constexpr int kMostAbandoned = 16;

    // The dotted address of `name`, or empty with `reason` saying why: the name is unknown, it
    // did not resolve before `deadline` (Clock::time_point::max(): wait as long as the resolver),
    // or too many abandoned lookups still run.
    static std::string Resolve(const std::string& name, Clock::time_point deadline,
                               std::string* reason);

  private:
    struct Lookup;
    struct Table;
    static Table& Lookups();
    static void Run(const std::string& name, Lookup& lookup);
};
