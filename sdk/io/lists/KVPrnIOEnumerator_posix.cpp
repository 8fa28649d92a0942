/*
 * Asks CUPS for its destinations, copies their names into strings and then frees the CUPS array.
 */
#include "lists/KVPrnIOEnumerator_posix.h"

#include <cups/cups.h>

std::vector<std::string> KVPrnIOEnumerator_posix::ListEntries() {
    cups_dest_t* destinations = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinations);
    std::vector<std::string> queues;
    for (int i = 0; i < count; ++i) {
        const cups_dest_t& d = destinations[i];
        // An instance is set apart by a slash: queue "office" with instance "draft" gives
        // "office/draft".
        queues.push_back(d.instance != nullptr ? std::string(d.name) + "/" + d.instance : d.name);
    }
    cupsFreeDests(count, destinations);
    return queues;
}
