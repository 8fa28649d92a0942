#pragma once

#include <string>
#include <vector>

// A USB interface of the printer class (7) as sysfs shows it, whether or not a driver serves it.
struct UsbPrinterInterface {
    std::string name;       // "1-1:1.0"
    std::string vendorId;   // "04b8", as sysfs writes it
    std::string productId;  // "0202"
    std::string product;    // the device's own name, when it gives one
    std::string driver;     // "usblp", "usbfs" (a program through libusb), or empty
    std::string node;       // "/dev/usb/lp0" when usblp made one, else empty
};

// The printer interfaces below SysfsRoot's /sys/bus/usb/devices, in natural order.
std::vector<UsbPrinterInterface> listUsbPrinterInterfaces();
// Whether the usblp module is in the kernel: /sys/module/usblp or a line of /proc/modules (its
// first megabyte).
bool usblpLoaded();
// Whether a text read as a USB id is one: exactly four hexadecimal digits.
bool isUsbId(const std::string& text);
