#include "Doctor.h"

#include <cups/cups.h>

#include "DeviceCheck.h"
#include "MachineInventory.h"
#include "TcpCheck.h"
#include "UsbPrinterInterfaces.h"
#include "port/CommandLinePort.h"

namespace {

const char kSection[] = "Port";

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

// The node of the USB printer the port names by its ids (as the SDK read them); empty when no
// printer with those ids has one, or the id text is malformed.
std::string usbNodeOfIds(const KVPortNameParts& parts) {
    if (!parts.usbIdsKnown) return {};
    for (const UsbPrinterInterface& printer : listUsbPrinterInterfaces()) {
        if (isUsbId(printer.vendorId) && isUsbId(printer.productId) &&
            std::stoul(printer.vendorId, nullptr, 16) == parts.vendorId &&
            std::stoul(printer.productId, nullptr, 16) == parts.productId)
            return printer.node;
    }
    return {};
}

void checkUsbIds(const CommandLinePort& port, DoctorReport& report) {
    const std::string ids = port.target.toStdString();
    const std::string node = usbNodeOfIds(port.parts);
    if (node.empty()) {
        report.problem(kSection, "No USB printer with the ids " + ids + " has a device node.");
        return;
    }
    report.info(kSection, ids + " is " + node + ".");
    checkDevice(node, report);
}

void checkPort(const CommandLinePort& port, std::chrono::milliseconds networkTimeout,
               DoctorReport& report) {
    const std::string target = port.target.toStdString();
    switch (port.parts.kind) {
        case KV_PORT_TCP:
            checkTcpPrinter(target, port.number, networkTimeout, report);
            break;
        case KV_PORT_PRN:
            checkQueue(target, report);
            break;
        case KV_PORT_USB:
        case KV_PORT_USB_ID:
            if (port.parts.byUsbIds)
                checkUsbIds(port, report);
            else
                checkDevice(target, report);
            break;
        case KV_PORT_COM:
        case KV_PORT_LPT:
            // The device the port opens, a serial name below /dev.
            checkDevice(port.parts.devicePrefix + target, report);
            break;
        default:
            report.info(kSection, "Nothing to check for this kind of port.");
    }
}

}  // namespace

DoctorReport diagnose(const std::optional<CommandLinePort>& port,
                      std::chrono::milliseconds networkTimeout) {
    DoctorReport report(port ? commandLinePortName(*port).toStdString() : std::string());
    reportMachineInventory(report);
    if (port) checkPort(*port, networkTimeout, report);
    return report;
}
