/*
 * Surveys the machine's printer connections and adds one finding per port list, USB printer and
 * CUPS queue. Plain lists are information only; a USB printer without a device node or a queue
 * with a driver is a problem that comes with a command to copy. All device findings are added
 * before the queue findings, which keeps each section in one piece when the report is rendered.
 * Commands holding names from the machine are built with ShellCommand, which quotes them.
 */
#include "MachineInventory.h"

#include <cups/cups.h>

#include <QStringList>

#include "DoctorReport.h"
#include "ShellCommand.h"
#include "UsbPrinterInterfaces.h"
#include "port/PortLists.h"

namespace {

const char kDevices[] = "Devices";
const char kQueues[] = "Printer queues";

void listPorts(const char* what, const QStringList& names, DoctorReport& report) {
    report.info(kDevices,
                std::string(what) + ": " +
                    (names.isEmpty() ? std::string("none") : names.join(", ").toStdString()));
}

std::string describe(const UsbPrinterInterface& printer) {
    return "USB printer " + printer.vendorId + ":" + printer.productId +
           (printer.product.empty() ? "" : " (" + printer.product + ")") + " at " + printer.name;
}

// Binds the interface to usblp: its name written to the driver's bind file. printf, not echo,
// writes it unchanged whatever it starts with or holds.
std::string bindToUsblp(const std::string& interfaceName) {
    // For the interface 1-2:1.0 this gives: printf %s 1-2:1.0 | sudo tee
    // /sys/bus/usb/drivers/usblp/bind. tee runs under sudo because a redirection would be opened
    // by the user's own shell, without root's rights. The result is empty when the name cannot be
    // written as a shell word.
    return ShellCommand("printf %s ")
        .word(interfaceName)
        .own(" | sudo tee /sys/bus/usb/drivers/usblp/bind")
        .text();
}

void reportUsbPrinter(const UsbPrinterInterface& printer, bool loaded, DoctorReport& report) {
    if (!printer.node.empty()) {
        report.passed(kDevices, describe(printer) + " is served by usblp as " + printer.node + ".");
    } else if (!loaded) {
        // Tested before the driver's name, because the bind file used by the fixes below exists
        // only while usblp is loaded.
        report.problem(kDevices,
                       describe(printer) + " has no device node: the usblp driver is not loaded.",
                       "sudo modprobe usblp");
    } else if (printer.driver == "usbfs") {
        // This command goes behind the # of the lpstat line, so a shell given the fix runs lpstat
        // alone and the rebinding is left to the reader. An empty one is left out together with
        // its lead-in.
        const std::string bind = bindToUsblp(printer.name);
        report.problem(kDevices,
                       describe(printer) +
                           " is claimed by a program through libusb (a CUPS usb "
                           "backend does this), so usblp made no node.",
                       "lpstat -v  # the queue using it" +
                           (bind.empty() ? "" : "; or give it back to usblp: " + bind));
    } else {
        report.problem(kDevices,
                       describe(printer) +
                           " has no device node: usblp is loaded but not bound to "
                           "it" +
                           (printer.driver.empty() ? "." : " (bound to " + printer.driver + ")."),
                       bindToUsblp(printer.name));
    }
}

void reportUsbPrinters(DoctorReport& report) {
    const auto printers = listUsbPrinterInterfaces();
    if (printers.empty()) {
        report.info(kDevices, "USB printers seen by the kernel: none");
        return;
    }
    // Asked once, so that all printers in a report are judged by the same answer.
    const bool loaded = usblpLoaded();
    for (const UsbPrinterInterface& printer : printers) reportUsbPrinter(printer, loaded, report);
}

// A queue passes the bytes unchanged when it has no driver: CUPS's raw queue, or none named.
bool passesRawBytes(const std::string& model) {
    // The names are matched whole and by case; any other non-empty model counts as a driver.
    return model.empty() || model == "Local Raw Printer" || model == "Raw Queue";
}

std::string option(const cups_dest_t& queue, const char* name) {
    // cupsGetOption returns null for an option the queue lacks, which a std::string must not be
    // built from; callers see a missing and an empty value alike.
    const char* value = cupsGetOption(name, queue.num_options, queue.options);
    return value != nullptr ? value : "";
}

void reportQueue(const cups_dest_t& queue, DoctorReport& report) {
    const std::string name = queue.name;
    const std::string uri = option(queue, "device-uri");
    const std::string model = option(queue, "printer-make-and-model");
    const std::string text = "Queue " + name + " on " + (uri.empty() ? "an unknown device" : uri);
    if (passesRawBytes(model)) {
        report.passed(kQueues, text + " passes raw bytes.");
        return;
    }
    report.problem(kQueues,
                   text + " has a driver (" + model +
                       "): it may filter raw bytes; a raw queue for the same device passes them.",
                   ShellCommand("sudo lpadmin -p ")
                       .word(name + "-raw")
                       .own(" -E -v ")
                       .word(uri.empty() ? "URI" : uri)
                       .own(" -m raw")
                       .text());
}

void reportQueues(DoctorReport& report) {
    cups_dest_t* queues = nullptr;
    // A count of 0 covers both a server without queues and no server, hence the wording of the
    // finding. The array belongs to this function and is freed with the same count; the report
    // keeps only strings copied from it.
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &queues);
    if (count == 0) report.info(kQueues, "CUPS queues: none (or no print server answers)");
    for (int i = 0; i < count; ++i) reportQueue(queues[i], report);
    cupsFreeDests(count, queues);
}

}  // namespace

void reportMachineInventory(DoctorReport& report) {
    listPorts("Serial ports", serialPortNames(), report);
    listPorts("USB printer nodes", usbPrinterPaths(), report);
    reportUsbPrinters(report);
    listPorts("Parallel ports", parallelPortNames(), report);
    reportQueues(report);
}
