#include "posix/HostNameLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

// Shared by the caller and the lookup thread; the last of the two to let go frees it.
struct HostNameLookup::Outcome {
    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    std::string address;
};

std::string HostNameLookup::Resolve(const std::string& name, Clock::time_point deadline,
                                    std::string* reason) {
    auto outcome = std::make_shared<Outcome>();
    std::thread lookup([name, outcome] { Run(name, *outcome); });
    std::unique_lock<std::mutex> lock(outcome->mutex);
    const bool done = outcome->finished.wait_until(lock, deadline, [&] { return outcome->done; });
    lock.unlock();
    if (!done) {
        lookup.detach();
        *reason = "The name " + name + " did not resolve in time";
        return std::string();
    }
    // The thread has nothing left to do but end: nothing of a finished lookup stays behind.
    lookup.join();
    if (outcome->address.empty()) *reason = "Unknown host: " + name;
    return outcome->address;
}

void HostNameLookup::Run(const std::string& name, Outcome& outcome) {
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    char dotted[INET_ADDRSTRLEN] = {};
    if (::getaddrinfo(name.c_str(), nullptr, &hints, &found) == 0) {
        const auto* first = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
        ::inet_ntop(AF_INET, &first->sin_addr, dotted, sizeof dotted);
        ::freeaddrinfo(found);
    }
    {
        std::lock_guard<std::mutex> lock(outcome.mutex);
        outcome.address = dotted;
        outcome.done = true;
    }
    outcome.finished.notify_all();
}
