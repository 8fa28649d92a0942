// The port lists read device attributes that the system, or anything placed under KVSDK_ROOT,
// provides. Each input becomes the attributes of a small device tree: a serial port's UART type
// and a USB printer's vendor and product ids; then every list is read.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzInput.h"
#include "kvsdk.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Root() {
    static const fs::path root = [] {
        char pattern[] = "/tmp/kvsdk-fuzz-sysfs-XXXXXX";
        const fs::path made = ::mkdtemp(pattern);
        ::setenv("KVSDK_ROOT", made.c_str(), 1);
        const fs::path usb = made / "sys/devices/usb1/1-1";
        fs::create_directories(made / "sys/class/tty/ttyS0/device");
        fs::create_directories(made / "sys/class/tty/ttyUSB0/device");
        fs::create_directories(usb / "1-1:1.0/usbmisc/lp0");
        fs::create_directories(made / "sys/class/usbmisc/lp0");
        fs::create_directories(made / "sys/class/printer/lp0");
        fs::create_directory_symlink(usb / "1-1:1.0", made / "sys/class/usbmisc/lp0/device");
        return made;
    }();
    return root;
}

void Write(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path& root = Root();
    FuzzInput input(data, size);
    Write(root / "sys/class/tty/ttyS0/type", input.TakeText(64));
    Write(root / "sys/devices/usb1/1-1/idVendor", input.TakeText(64));
    Write(root / "sys/devices/usb1/1-1/idProduct", input.TakeText(64));

    char16_t list[512];
    unsigned int required = 0;
    for (auto enumerate : {Port_EnumCom, Port_EnumLpt, Port_EnumUsb, Port_EnumUsbVidPid}) {
        const unsigned int room = input.TakeInRange(0, sizeof list);
        enumerate(list, room, &required);
        enumerate(nullptr, 0, &required);
    }
    return 0;
}
