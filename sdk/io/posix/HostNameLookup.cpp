#include "posix/HostNameLookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

// One running lookup, shared by its thread and the callers waiting for it. A caller that sees it
// finish joins its thread, so nothing of a finished lookup stays behind; a lookup that finishes
// with nobody waiting lets its own thread go.
struct HostNameLookup::Lookup {
    std::thread thread;
    std::condition_variable finished;
    bool done = false;
    int waiting = 0;
    std::string address;
};

// The running lookups by name, and how many of them nobody waits for; one lock for all.
struct HostNameLookup::Table {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Lookup>> running;
    int abandoned = 0;
};

HostNameLookup::Table& HostNameLookup::Lookups() {
    // Never destroyed: an abandoned lookup's thread may end after the program's exit began.
    static Table* const table = new Table;
    return *table;
}

std::string HostNameLookup::Resolve(const std::string& name, Clock::time_point deadline,
                                    std::string* reason) {
    Table& table = Lookups();
    std::unique_lock<std::mutex> lock(table.mutex);
    std::shared_ptr<Lookup>& entry = table.running[name];
    if (entry == nullptr) {
        if (table.abandoned >= kMostAbandoned) {
            table.running.erase(name);
            *reason = "The name " + name + " was not looked up: " + std::to_string(kMostAbandoned) +
                      " earlier lookups still wait for the name server";
            return std::string();
        }
        entry = std::make_shared<Lookup>();
        try {
            entry->thread = std::thread([name, lookup = entry] { Run(name, *lookup); });
        } catch (const std::system_error&) {
            table.running.erase(name);
            *reason = "The name " + name + " was not looked up: no thread could be started";
            return std::string();
        }
    } else if (entry->waiting == 0) {
        --table.abandoned;  // an abandoned lookup has a caller again
    }
    const std::shared_ptr<Lookup> lookup = entry;
    ++lookup->waiting;
    const bool done = lookup->finished.wait_until(lock, deadline, [&] { return lookup->done; });
    --lookup->waiting;
    if (!done) {
        if (lookup->waiting == 0) ++table.abandoned;
        *reason = "The name " + name + " did not resolve in time";
        return std::string();
    }
    std::thread ended = std::move(lookup->thread);
    lock.unlock();
    if (ended.joinable()) ended.join();
    if (lookup->address.empty()) *reason = "Unknown host: " + name;
    return lookup->address;
}

void HostNameLookup::Run(const std::string& name, Lookup& lookup) {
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
    Table& table = Lookups();
    {
        const std::lock_guard<std::mutex> lock(table.mutex);
        lookup.address = dotted;
        lookup.done = true;
        if (lookup.waiting == 0) {
            --table.abandoned;
            lookup.thread.detach();
        }
        // Later callers start a lookup of their own: nothing is cached.
        table.running.erase(name);
    }
    lookup.finished.notify_all();
}
