#include "lists/KVUsbVidPidEnumerator_posix.h"

#include "port/KVPortName.h"
#include "posix/UsbPrinterDevices.h"

std::vector<std::string> KVUsbVidPidEnumerator_posix::ListEntries() {
    std::vector<std::string> ids;
    for (const KVUsbPrinterDevice& printer : ListUsbPrinterDevices()) {
        if (!PassesFilter(printer.vendorId, printer.productId)) continue;
        ids.push_back(KVPortName::UsbIdText(printer.vendorId, printer.productId));
    }
    return ids;
}
