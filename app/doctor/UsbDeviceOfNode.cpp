/*
 * Finds the node's class by trying usbmisc, then tty, and reads the ids from the directory
 * UsbDeviceDirectory gives for that entry.
 */
#include "UsbDeviceOfNode.h"

#include <unistd.h>

#include "SysfsRoot.h"
#include "UsbPrinterDevices.h"

UsbDeviceOfNode usbDeviceOfNode(const std::string& kernelName) {
    for (const char* subsystem : {"usbmisc", "tty"}) {
        const std::string entry = SysfsRoot() + "sys/class/" + subsystem + "/" + kernelName;
        if (kernelName.empty() || ::access((entry + "/device").c_str(), F_OK) != 0) continue;
        const std::string device = UsbDeviceDirectory(entry);
        // The class is known here, so it is returned even without ids.
        if (device.empty()) return {subsystem, {}, {}};
        return {subsystem, ReadSysfsAttribute(device + "/idVendor"),
                ReadSysfsAttribute(device + "/idProduct")};
    }
    return {};
}
