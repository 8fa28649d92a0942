/*
 * Formats the ids of each USB printer that passes the inherited filter, in the order of the shared
 * device listing.
 */
#include "lists/KVUsbVidPidEnumerator_posix.h"

#include <cstdio>

#include "posix/UsbPrinterDevices.h"

std::vector<std::string> KVUsbVidPidEnumerator_posix::ListEntries() {
    std::vector<std::string> ids;
    for (const KVUsbPrinterDevice& printer : ListUsbPrinterDevices()) {
        if (!PassesFilter(printer.vendorId, printer.productId)) continue;
        // Two four-digit ids take 21 characters and a NUL.
        char text[32];
        std::snprintf(text, sizeof text, "VID:0x%04X,PID:0x%04X", printer.vendorId,
                      printer.productId);
        ids.push_back(text);
    }
    return ids;
}
