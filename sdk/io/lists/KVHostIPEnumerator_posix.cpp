/*
 * Walks the system's interface list and formats the IPv4 addresses of active, non-loopback
 * interfaces as text. A failed listing gives an empty result, like a machine without such
 * addresses.
 */
#include "lists/KVHostIPEnumerator_posix.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

std::vector<std::string> KVHostIPEnumerator_posix::ListEntries() {
    std::vector<std::string> addresses;
    ifaddrs* interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0) return addresses;
    for (const ifaddrs* i = interfaces; i != nullptr; i = i->ifa_next) {
        // An interface may have no address at all, so the null test must come before the family is
        // read.
        if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
        if ((i->ifa_flags & IFF_UP) == 0 || (i->ifa_flags & IFF_LOOPBACK) != 0) continue;
        char dotted[INET_ADDRSTRLEN] = {};
        const auto* address = reinterpret_cast<const sockaddr_in*>(i->ifa_addr);
        // The address is copied into a string, so it outlives the list freed below.
        if (::inet_ntop(AF_INET, &address->sin_addr, dotted, sizeof dotted) != nullptr) {
            addresses.emplace_back(dotted);
        }
    }
    ::freeifaddrs(interfaces);
    return addresses;
}
