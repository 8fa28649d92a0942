/*
 * Walks the USB devices directory of sysfs, keeps the interfaces of the printer class, and joins
 * what each interface shows (driver, node) with what its parent device shows (ids, product).
 * Separate checks tell whether usblp is loaded and whether a text has the form of a USB id.
 */
#include "UsbPrinterInterfaces.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <sstream>

#include "posix/SysfsRoot.h"

namespace {

const char kUsbDevices[] = "sys/bus/usb/devices/";
const char kPrinterClass[] = "07";
// /proc/modules has a line of about 60 bytes for each module loaded; a few thousand fit.
const size_t kMaxModulesLength = 1 << 20;

// The last part of the link's target: one ending in "/drivers/usblp" gives "usblp". Empty when the
// link cannot be read, as for an interface without a driver.
std::string linkTargetName(const std::string& link) {
    char target[4096];
    const ssize_t length = ::readlink(link.c_str(), target, sizeof target - 1);
    if (length <= 0) return {};
    // readlink writes no closing NUL, so the length it returned sets the end.
    const std::string path(target, static_cast<size_t>(length));
    return path.substr(path.rfind('/') + 1);
}

std::string usblpNode(const std::string& interfaceDirectory) {
    const auto names = ListDirectory(interfaceDirectory + "/usbmisc", "lp");
    return names.empty() ? std::string() : "/dev/usb/" + names.front();
}

}  // namespace

std::vector<UsbPrinterInterface> listUsbPrinterInterfaces() {
    std::vector<UsbPrinterInterface> printers;
    const std::string devices = SysfsRoot() + kUsbDevices;
    for (const std::string& name : ListDirectory(devices, "")) {
        // Interfaces are named DEVICE:CONFIGURATION.INTERFACE; the ids sit on the device.
        const size_t colon = name.find(':');
        // An entry without a colon is a device or hub, not an interface. From "1-1:1.0" the part
        // before the colon, "1-1", names the parent device.
        if (colon == std::string::npos) continue;
        const std::string directory = devices + name;
        if (ReadSysfsAttribute(directory + "/bInterfaceClass") != kPrinterClass) continue;
        const std::string device = devices + name.substr(0, colon);
        printers.push_back({name, ReadSysfsAttribute(device + "/idVendor"),
                            ReadSysfsAttribute(device + "/idProduct"),
                            ReadSysfsAttribute(device + "/product"),
                            linkTargetName(directory + "/driver"), usblpNode(directory)});
    }
    return printers;
}

bool usblpLoaded() {
    if (::access((SysfsRoot() + "sys/module/usblp").c_str(), F_OK) == 0) return true;
    std::istringstream modules(ReadSysfsFile(SysfsRoot() + "proc/modules", kMaxModulesLength));
    std::string line;
    while (std::getline(modules, line)) {
        // The space ends the module's name, so a longer name that begins the same does not match.
        if (line.compare(0, 6, "usblp ") == 0) return true;
    }
    return false;
}

bool isUsbId(const std::string& text) {
    // isxdigit is undefined for negative values, hence the unsigned char.
    return text.size() == 4 && std::all_of(text.begin(), text.end(),
                                           [](unsigned char c) { return std::isxdigit(c) != 0; });
}
