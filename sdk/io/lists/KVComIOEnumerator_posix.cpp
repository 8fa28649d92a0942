/*
 * Walks the tty class directory of sysfs and turns each name with a device behind it into a /dev
 * path.
 */
#include "lists/KVComIOEnumerator_posix.h"

#include <sys/stat.h>

#include "posix/SysfsRoot.h"

namespace {
// The UART type sysfs gives for a ttyS slot with no port behind it.
constexpr const char* kUnknownUart = "0";

bool Exists(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}
}  // namespace

std::vector<std::string> KVComIOEnumerator_posix::ListEntries() {
    const std::string classDir = SysfsRoot() + "sys/class/tty/";
    std::vector<std::string> ports;
    for (const std::string& name : ListDirectory(classDir, "tty")) {
        const std::string entry = classDir + name;
        // Entries without a device link, such as the virtual consoles, are no ports.
        if (!Exists(entry + "/device")) continue;
        // Only ttyS names have their type read; ttyUSB0 passes on its device entry alone.
        if (name.compare(0, 4, "ttyS") == 0 &&
            ReadSysfsAttribute(entry + "/type") == kUnknownUart) {
            continue;
        }
        ports.push_back("/dev/" + name);
    }
    return ports;
}
