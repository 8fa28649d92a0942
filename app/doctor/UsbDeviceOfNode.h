#pragma once

#include <string>

// The USB device behind a device node, as sysfs tells: the class the node is listed in and the
// device's ids, for a udev rule that picks out just that device.
struct UsbDeviceOfNode {
    std::string subsystem;  // "usbmisc" for a usblp printer, "tty" for a serial adapter
    std::string vendorId;   // "04b8", as sysfs writes it; empty when sysfs does not tell
    std::string productId;  // "0202"
};

// Of a node by its kernel name ("lp0", "ttyUSB0"), below SysfsRoot: empty texts when the node is
// in neither class (a built-in port, a pseudo-terminal) or no USB device carries it.
UsbDeviceOfNode usbDeviceOfNode(const std::string& kernelName);
