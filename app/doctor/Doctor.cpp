#include "Doctor.h"

#include <cups/cups.h>

#include <cstdio>

#include "DeviceCheck.h"
#include "MachineInventory.h"
#include "TcpCheck.h"
#include "UsbPrinterInterfaces.h"
#include "port/CommandLinePort.h"
#include "port/KVIOPortConfiguration.h"
#include "port/PortKinds.h"

namespace {

const char kSection[] = "Port";

std::string describe(const CommandLinePort& port) {
    return std::string(port.kind->name) + ":" + port.target.toStdString() +
           (port.number > 0 ? ":" + std::to_string(port.number) : "");
}

void checkQueue(const std::string& name, DoctorReport& report) {
    cups_dest_t* queues = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &queues);
    if (cupsGetDest(name.c_str(), nullptr, count, queues) != nullptr)
        report.passed(kSection, "The print server has the queue " + name + ".");
    else
        report.problem(kSection, "The print server has no queue " + name + ".",
                       "lpstat -v  # the queues there are");
    cupsFreeDests(count, queues);
}

// The node of a USB printer named by its id text ("VID:0x04B8,PID:0x0202"); empty when no
// printer with those ids has one.
std::string usbNodeOfIds(const std::string& idText) {
    unsigned vendor = 0;
    unsigned product = 0;
    if (std::sscanf(idText.c_str(), "VID:0x%4x,PID:0x%4x", &vendor, &product) != 2) return {};
    for (const UsbPrinterInterface& printer : listUsbPrinterInterfaces()) {
        if (isUsbId(printer.vendorId) && isUsbId(printer.productId) &&
            std::stoul(printer.vendorId, nullptr, 16) == vendor &&
            std::stoul(printer.productId, nullptr, 16) == product)
            return printer.node;
    }
    return {};
}

// A serial name without a directory lives below /dev, as the port opens it.
std::string devicePath(const std::string& name) {
    return name.compare(0, 1, "/") == 0 ? name : "/dev/" + name;
}

void checkUsbIds(const std::string& idText, DoctorReport& report) {
    const std::string node = usbNodeOfIds(idText);
    if (node.empty()) {
        report.problem(kSection, "No USB printer with the ids " + idText + " has a device node.");
        return;
    }
    report.info(kSection, idText + " is " + node + ".");
    checkDevice(node, report);
}

void checkPort(const CommandLinePort& port, std::chrono::milliseconds networkTimeout,
               DoctorReport& report) {
    const std::string target = port.target.toStdString();
    switch (port.kind->type) {
        case KVIOPortConfiguration::kTcp:
            checkTcpPrinter(target, port.number, networkTimeout, report);
            break;
        case KVIOPortConfiguration::kPrn:
            checkQueue(target, report);
            break;
        case KVIOPortConfiguration::kUsb:
        case KVIOPortConfiguration::kUsbVidPid:
            if (target.compare(0, 4, "VID:") == 0)
                checkUsbIds(target, report);
            else
                checkDevice(target, report);
            break;
        case KVIOPortConfiguration::kCom:
        case KVIOPortConfiguration::kLpt:
            checkDevice(devicePath(target), report);
            break;
        default:
            report.info(kSection, "Nothing to check for this kind of port.");
    }
}

}  // namespace

DoctorReport diagnose(const std::optional<CommandLinePort>& port,
                      std::chrono::milliseconds networkTimeout) {
    DoctorReport report(port ? describe(*port) : std::string());
    reportMachineInventory(report);
    if (port) checkPort(*port, networkTimeout, report);
    return report;
}
