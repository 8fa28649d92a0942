/*
 * Keeps only the device path of each USB printer found by the shared listing.
 */
#include "lists/KVUsbIOEnumerator_posix.h"

#include "posix/UsbPrinterDevices.h"

std::vector<std::string> KVUsbIOEnumerator_posix::ListEntries() {
    std::vector<std::string> paths;
    for (const KVUsbPrinterDevice& printer : ListUsbPrinterDevices()) paths.push_back(printer.path);
    return paths;
}
