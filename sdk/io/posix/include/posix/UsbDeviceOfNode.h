#pragma once

#include <string>

// The USB device behind a device node, as sysfs tells: the class the node is listed in, the
// device's sysfs directory and the ids it carries. Port lists, an open by ids and a udev rule
// that picks out just that device all ask this one question.
struct UsbDeviceOfNode {
    std::string subsystem;  // "usbmisc" for a usblp printer, "tty" for a serial adapter
    std::string directory;  // the USB device's directory in sysfs, below SysfsRoot
    std::string vendorId;   // "04b8", as sysfs writes it; empty when sysfs does not tell
    std::string productId;  // "0202"
};

// Of a node by its kernel name ("lp0", "ttyUSB0"), below SysfsRoot. The USB device is the first
// directory holding the ids on the way from the node's device up to three levels above it: the
// node's device is an interface of it (usblp, cdc-acm), or a port below an interface (usb-serial).
// Empty texts when the node is in neither class (a pseudo-terminal, a name that is no single
// path component); the subsystem alone when no USB device carries the node (a built-in port).
UsbDeviceOfNode FindUsbDeviceOfNode(const std::string& kernelName);
