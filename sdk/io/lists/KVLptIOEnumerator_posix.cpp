/*
 * Turns each "lp" name in the printer class directory of sysfs into a /dev path.
 */
#include "lists/KVLptIOEnumerator_posix.h"

#include "posix/SysfsRoot.h"

std::vector<std::string> KVLptIOEnumerator_posix::ListEntries() {
    std::vector<std::string> ports;
    for (const std::string& name : ListDirectory(SysfsRoot() + "sys/class/printer/", "lp")) {
        ports.push_back("/dev/" + name);
    }
    return ports;
}
