#include "posix/UsbDeviceOfNode.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "posix/SysfsRoot.h"

namespace {

// How far above the node's device the USB device may sit: a port below an interface is two.
constexpr int kMostLevelsUp = 3;

// A name that stays one entry of the class directory: nothing that climbs out of it.
bool IsKernelName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// Sysfs links a class entry's device into the device tree, so the USB device is found by its path.
std::string DirectoryWithIds(const std::string& deviceLink) {
    char resolved[PATH_MAX];
    if (::realpath(deviceLink.c_str(), resolved) == nullptr) return std::string();
    std::string directory = resolved;
    for (int level = 0; level <= kMostLevelsUp && !directory.empty(); ++level) {
        if (!ReadSysfsAttribute(directory + "/idVendor").empty()) return directory;
        directory = directory.substr(0, directory.find_last_of('/'));
    }
    return std::string();
}

}  // namespace

UsbDeviceOfNode FindUsbDeviceOfNode(const std::string& kernelName) {
    if (!IsKernelName(kernelName)) return {};
    for (const char* subsystem : {"usbmisc", "tty"}) {
        const std::string deviceLink =
            SysfsRoot() + "sys/class/" + subsystem + "/" + kernelName + "/device";
        if (::access(deviceLink.c_str(), F_OK) != 0) continue;
        UsbDeviceOfNode usb{subsystem, DirectoryWithIds(deviceLink), {}, {}};
        if (!usb.directory.empty()) {
            usb.vendorId = ReadSysfsAttribute(usb.directory + "/idVendor");
            usb.productId = ReadSysfsAttribute(usb.directory + "/idProduct");
        }
        return usb;
    }
    return {};
}
