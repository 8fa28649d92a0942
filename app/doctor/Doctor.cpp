#include "Doctor.h"

#include <cups/cups.h>

#include <string>
#include <vector>

#include "DeviceCheck.h"
#include "FileCheck.h"
#include "MachineInventory.h"
#include "TcpCheck.h"
#include "UsbPrinterInterfaces.h"
#include "port/CommandLinePort.h"

namespace {

const char kSection[] = "Port";

// The print server on this machine: a local socket, or the machine's own name for it.
bool isLocalServer(const std::string& server) {
    return server.empty() || server.front() == '/' || server == "localhost";
}

// The queue as the port's open looks for it: through a connection to the print server, which
// tells a server that does not answer from one without the queue.
void checkQueue(const std::string& name, std::chrono::milliseconds timeout, DoctorReport& report) {
    const std::string server = cupsServer();
    http_t* http = httpConnect2(server.c_str(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                static_cast<int>(timeout.count()), nullptr);
    if (http == nullptr) {
        std::vector<std::string> fixes{"lpstat -r  # asks the same print server whether it runs"};
        if (isLocalServer(server))
            fixes.push_back("sudo systemctl start cups  # the print service of this machine");
        report.problem(kSection,
                       "Cannot reach the print service: " + server +
                           ": no print server answers, so the queue " + name +
                           " cannot be looked up. CUPS is not running, or CUPS_SERVER or "
                           "/etc/cups/client.conf names a server that is not there.",
                       fixes);
        return;
    }
    cups_dest_t* queue = cupsGetNamedDest(http, name.c_str(), nullptr);
    if (queue != nullptr) {
        report.passed(kSection, "The print server has the queue " + name + ".");
        cupsFreeDests(1, queue);
    } else {
        report.problem(kSection, "The print server has no queue " + name + ".",
                       "lpstat -v  # the queues there are");
    }
    httpClose(http);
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
    checkDevice(node, DeviceNode::kPrinter, report);
}

void checkPort(const CommandLinePort& port, std::chrono::milliseconds networkTimeout,
               DoctorReport& report) {
    const std::string target = port.target.toStdString();
    switch (port.parts.kind) {
        case KV_PORT_TCP:
            checkTcpPrinter(target, port.number, networkTimeout, report);
            break;
        case KV_PORT_PRN:
            checkQueue(target, networkTimeout, report);
            break;
        case KV_PORT_USB:
        case KV_PORT_USB_ID:
            if (port.parts.byUsbIds)
                checkUsbIds(port, report);
            else
                checkDevice(target, DeviceNode::kPrinter, report);
            break;
        case KV_PORT_COM:
            // The device the port opens, a name without a folder below /dev.
            checkDevice(port.parts.devicePrefix + target, DeviceNode::kSerialLine, report);
            break;
        case KV_PORT_LPT:
            checkDevice(port.parts.devicePrefix + target, DeviceNode::kPrinter, report);
            break;
        case KV_PORT_FILE:
            checkFile(target, report);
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
