#include "UsbPrinterDevices.h"

#include <climits>
#include <cstdlib>

#include "SysfsRoot.h"

namespace {

uint16_t ParseId(const std::string& text) {
    return static_cast<uint16_t>(std::strtoul(text.c_str(), nullptr, 16) & 0xFFFF);
}

}  // namespace

std::string UsbDeviceDirectory(const std::string& classEntry) {
    char resolved[PATH_MAX];
    if (::realpath((classEntry + "/device").c_str(), resolved) == nullptr) return std::string();
    std::string dir = resolved;
    for (int level = 0; level < 4 && !dir.empty(); ++level) {
        if (!ReadSysfsAttribute(dir + "/idVendor").empty()) return dir;
        dir = dir.substr(0, dir.find_last_of('/'));
    }
    return std::string();
}

std::vector<KVUsbPrinterDevice> ListUsbPrinterDevices() {
    const std::string classDir = SysfsRoot() + "sys/class/usbmisc/";
    std::vector<KVUsbPrinterDevice> printers;
    for (const std::string& name : ListDirectory(classDir, "lp")) {
        const std::string device = UsbDeviceDirectory(classDir + name);
        printers.push_back({"/dev/usb/" + name, ParseId(ReadSysfsAttribute(device + "/idVendor")),
                            ParseId(ReadSysfsAttribute(device + "/idProduct"))});
    }
    return printers;
}
