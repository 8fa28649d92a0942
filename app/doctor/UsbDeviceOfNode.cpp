#include "UsbDeviceOfNode.h"

#include <unistd.h>

#include "SysfsRoot.h"

namespace {

// A class entry's device is an interface of the USB device (a usblp printer, an ACM modem) or a
// port below that interface (a USB serial adapter's ttyUSB0): the ids sit a level or two up.
const int kMostLevelsUp = 3;

}  // namespace

UsbDeviceOfNode usbDeviceOfNode(const std::string& kernelName) {
    for (const char* subsystem : {"usbmisc", "tty"}) {
        std::string device = SysfsRoot() + "sys/class/" + subsystem + "/" + kernelName + "/device";
        if (kernelName.empty() || ::access(device.c_str(), F_OK) != 0) continue;
        for (int level = 0; level <= kMostLevelsUp; ++level, device += "/..") {
            const std::string vendorId = ReadSysfsAttribute(device + "/idVendor");
            if (!vendorId.empty())
                return {subsystem, vendorId, ReadSysfsAttribute(device + "/idProduct")};
        }
        return {subsystem, {}, {}};
    }
    return {};
}
