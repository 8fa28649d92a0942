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

// The USB device directory behind a sysfs class entry ("…/sys/class/usbmisc/lp0",
// "…/sys/class/tty/ttyUSB0"): the first directory at or above the entry's device, up to three
// levels (an interface, or a port below an interface), that holds the ids. Empty when none does.
std::string UsbDeviceDirectory(const std::string& classEntry);

// The USB printers of /sys/class/usbmisc (below SysfsRoot), in device-number order, with the ids
// of the USB device each belongs to. A printer whose ids cannot be read is listed with ids 0.
std::vector<KVUsbPrinterDevice> ListUsbPrinterDevices();
