#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A USB printer the usblp driver serves.
struct KVUsbPrinterDevice {
    std::string path;  // "/dev/usb/lp0"
    uint16_t vendorId;
    uint16_t productId;
};

// The USB printers of /sys/class/usbmisc (below SysfsRoot), in device-number order, with the ids
// of the USB device each belongs to. A printer whose ids cannot be read is listed with ids 0.
std::vector<KVUsbPrinterDevice> ListUsbPrinterDevices();
