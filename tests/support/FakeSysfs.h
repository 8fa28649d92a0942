#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A temporary directory tree shaped like the parts of /sys the port lists read, made the SDK's
// root through KVSDK_ROOT for the test's duration.
class FakeSysfs : public testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/kvsdk-sysfs-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        ::setenv("KVSDK_ROOT", root_.c_str(), 1);
    }

    void TearDown() override {
        ::unsetenv("KVSDK_ROOT");
        std::filesystem::remove_all(root_);
    }

    void WriteFile(const std::string& path, const std::string& text) const {
        std::filesystem::create_directories(std::filesystem::path(root_ + path).parent_path());
        std::ofstream(root_ + path) << text << "\n";
    }

    void MakeDirectory(const std::string& path) const {
        std::filesystem::create_directories(root_ + path);
    }

    // A serial port entry of /sys/class/tty; `uartType` is written for ttyS ports.
    void AddTty(const std::string& name, bool hasDevice, const std::string& uartType = "4") const {
        MakeDirectory("/sys/class/tty/" + name);
        if (hasDevice) MakeDirectory("/sys/class/tty/" + name + "/device");
        if (name.compare(0, 4, "ttyS") == 0)
            WriteFile("/sys/class/tty/" + name + "/type", uartType);
    }

    // A USB device's directory (below /sys/devices) with the ids it carries.
    void AddUsbDevice(const std::string& device, const std::string& vendorId,
                      const std::string& productId) const {
        WriteFile(device + "/idVendor", vendorId);
        WriteFile(device + "/idProduct", productId);
    }

    // An entry of /sys/class/<subsystem> whose device link points at `device`.
    void AddClassEntry(const std::string& subsystem, const std::string& name,
                       const std::string& device) const {
        const std::string entry = "/sys/class/" + subsystem + "/" + name;
        MakeDirectory(device);
        MakeDirectory(entry);
        std::filesystem::create_directory_symlink(root_ + device, root_ + entry + "/device");
    }

    // A usblp printer: /sys/class/usbmisc/<name>/device links to an interface of a USB device
    // that carries the ids.
    void AddUsbPrinter(const std::string& name, const std::string& usbDevice,
                       const std::string& vendorId, const std::string& productId) const {
        const std::string device = "/sys/devices/pci0000:00/usb1/" + usbDevice;
        const std::string interface = device + "/" + usbDevice + ":1.0";
        AddUsbDevice(device, vendorId, productId);
        MakeDirectory(interface + "/usbmisc/" + name);
        AddClassEntry("usbmisc", name, interface);
    }

    std::string root_;
};

// The entries of a packed UTF-16 list, for comparisons.
inline std::vector<std::u16string> Unpack(const char16_t* list) {
    std::vector<std::u16string> entries;
    while (*list != 0) {
        entries.emplace_back(list);
        list += entries.back().size() + 1;
    }
    return entries;
}
