/*
 * Lists the lp entries of the usbmisc class as /dev/usb nodes, each with the ids
 * FindUsbDeviceOfNode finds.
 */
#include "posix/UsbPrinterDevices.h"

#include <cstdlib>

#include "posix/SysfsRoot.h"
#include "posix/UsbDeviceOfNode.h"

namespace {

// The ids are hex text: "1a2b" becomes 0x1A2B, and an empty text 0.
uint16_t ParseId(const std::string& text) {
    return static_cast<uint16_t>(std::strtoul(text.c_str(), nullptr, 16) & 0xFFFF);
}

}  // namespace

std::vector<KVUsbPrinterDevice> ListUsbPrinterDevices() {
    std::vector<KVUsbPrinterDevice> printers;
    for (const std::string& name : ListDirectory(SysfsRoot() + "sys/class/usbmisc/", "lp")) {
        const UsbDeviceOfNode usb = FindUsbDeviceOfNode(name);
        printers.push_back({"/dev/usb/" + name, ParseId(usb.vendorId), ParseId(usb.productId)});
    }
    return printers;
}
