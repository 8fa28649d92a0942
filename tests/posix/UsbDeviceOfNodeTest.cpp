/*
 * Checks, on a made-up sysfs tree, how a kernel device name leads to the USB device behind it. A
 * table row describes one node, where its device link points and what the lookup must find. One
 * loop rebuilds the tree for the row, looks up the asked name and compares subsystem, directory
 * and ids.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FakeSysfs.h"
#include "posix/UsbDeviceOfNode.h"

namespace {

const std::string kUsbDevice = "/sys/devices/pci0000:00/0000:00:14.0/usb1/1-4";
const std::string kInterface = kUsbDevice + "/1-4:1.0";

struct NodeCase {
    const char* what;
    std::string subsystem;  // the class the node is listed in
    std::string name;       // its name there
    std::string device;     // where its device link points; empty for no link
    std::string asked;      // the kernel name looked up
    // Can be set while foundUsb is false: ttyS0 is found in tty, but no USB device lies above it.
    // Empty when the lookup finds no usable node.
    std::string foundSubsystem;
    bool foundUsb;  // the USB device at kUsbDevice, with its ids
};

class UsbDeviceOfNodeTree : public FakeSysfs {};

// The interface is itself one level below the USB device, so kInterface + "/ttyUSB0/port" is the
// third level and still found, and "/more" makes the fourth, which is not.
TEST_F(UsbDeviceOfNodeTree, FindsTheUsbDeviceAtOrUpToThreeLevelsAboveTheNodesDevice) {
    const NodeCase cases[] = {
        {"a usblp printer on an interface", "usbmisc", "lp0", kInterface, "lp0", "usbmisc", true},
        {"a cdc-acm adapter on an interface", "tty", "ttyACM0", kInterface, "ttyACM0", "tty", true},
        {"a usb-serial port below an interface", "tty", "ttyUSB0", kInterface + "/ttyUSB0",
         "ttyUSB0", "tty", true},
        {"three levels below the device", "tty", "ttyUSB0", kInterface + "/ttyUSB0/port", "ttyUSB0",
         "tty", true},
        {"four levels below the device: beyond the search", "tty", "ttyUSB0",
         kInterface + "/ttyUSB0/port/more", "ttyUSB0", "tty", false},
        {"a built-in serial port: no USB device above", "tty", "ttyS0",
         "/sys/devices/platform/serial8250", "ttyS0", "tty", false},
        {"a virtual console: listed without a device", "tty", "tty1", "", "tty1", "", false},
        {"a pseudo-terminal: in neither class", "tty", "ttyUSB0", kInterface, "3", "", false},
        {"a name that climbs out of the class", "tty", "ttyUSB0", kInterface, "../tty/ttyUSB0", "",
         false},
        {"no name", "tty", "ttyUSB0", kInterface, "", "", false},
    };
    for (const NodeCase& node : cases) {
        SCOPED_TRACE(node.what);
        // Removes the previous row's nodes, so that no row passes because of an entry left by
        // another.
        std::filesystem::remove_all(root_ + "/sys");
        AddUsbDevice(kUsbDevice, "04b8", "0202");
        if (node.device.empty()) {
            MakeDirectory("/sys/class/" + node.subsystem + "/" + node.name);
        } else {
            AddClassEntry(node.subsystem, node.name, node.device);
        }
        const UsbDeviceOfNode usb = FindUsbDeviceOfNode(node.asked);
        EXPECT_EQ(usb.subsystem, node.foundSubsystem);
        // The expected path has its symbolic links resolved, as the lookup's result must.
        // canonical() throws for a path that doesn't exist, so AddUsbDevice has to come first.
        const std::string directory =
            node.foundUsb ? std::filesystem::canonical(root_ + kUsbDevice).string() : "";
        EXPECT_EQ(usb.directory, directory);
        EXPECT_EQ(usb.vendorId, node.foundUsb ? "04b8" : "");
        EXPECT_EQ(usb.productId, node.foundUsb ? "0202" : "");
    }
}

}  // namespace
