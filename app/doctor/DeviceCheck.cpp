/*
 * Examines the device behind a port and writes the findings, with commands that may help, into the
 * doctor's report. checkDevice first looks for the node, then tries to open it as this user, and
 * finally lists the processes that hold it. A missing node ends the check early, since nothing can
 * hold it. Files are looked up below SysfsRoot, while the messages name the path the user gave.
 */
#include "DeviceCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "DeniedDevice.h"
#include "DeviceHolders.h"
#include "DoctorReport.h"
#include "UsbPrinterInterfaces.h"
#include "posix/ErrnoText.h"
#include "posix/SysfsRoot.h"

namespace {

const char kSection[] = "Port";

bool isUsbPrinterNode(const std::string& path) {
    return path.compare(0, 11, "/dev/usb/lp") == 0;
}

// A missing printer node: usblp makes one for each USB printer it serves, so without a printer
// attached loading it changes nothing.
void explainMissingNode(const std::string& path, int error, DoctorReport& report) {
    // Only names beginning with /dev/usb/lp get the advice on USB printers; any other path gets
    // the plain error text.
    if (!isUsbPrinterNode(path)) {
        report.problem(kSection, ErrnoText(error, path));
        return;
    }
    if (listUsbPrinterInterfaces().empty()) {
        report.problem(kSection, ErrnoText(error, path) +
                                     ". No USB printer is attached: the kernel sees no USB "
                                     "interface of the printer class. Connect the printer, "
                                     "switch it on, and try another cable or socket if it "
                                     "still does not show.");
        return;
    }
    // A printer is attached but has no node here. Loading usblp is suggested only when the driver
    // is not loaded yet; otherwise the fix is left empty.
    report.problem(kSection,
                   ErrnoText(error, path) + " (the usblp driver makes this node for a USB printer)",
                   usblpLoaded() ? "" : "sudo modprobe usblp");
}

std::string describeHolder(const DeviceHolder& holder) {
    return "process " + std::to_string(holder.pid) + " (" + holder.program +
           (holder.command.empty() ? "" : ": " + holder.command) + ")";
}

void reportHolders(const std::string& path, const std::string& rooted, DoctorReport& report) {
    const DeviceHolderSearch search = findDeviceHolders(rooted);
    // Not being able to search differs from finding no holder: returning here keeps the report
    // from claiming that no other process has the device open.
    if (!search.searched) {
        report.info(kSection, "No processes to search below " + SysfsRoot() + "proc.");
        return;
    }
    for (const DeviceHolder& holder : search.holders) {
        // A CUPS backend works for a print queue, so the advice is to deal with the job or the
        // queue; for other holders it is to stop the process.
        if (holder.cupsBackend)
            report.problem(kSection,
                           path + " is held by a CUPS backend, " + describeHolder(holder) +
                               ": a print queue sends a job to it.",
                           "lpstat -o  # then cancel the job, or: sudo cupsdisable QUEUE");
        else
            report.problem(kSection, path + " is held by " + describeHolder(holder) + ".",
                           "kill " + std::to_string(holder.pid) + "  # once it is safe to stop");
    }
    if (search.holders.empty()) report.passed(kSection, "No other process has " + path + " open.");
    // Said in addition to the findings above, because a holder belonging to another user may have
    // been missed.
    if (search.someHidden)
        report.info(kSection,
                    "Other users' processes were not searched; run with sudo to see them.");
}

}  // namespace

void checkDevice(const std::string& path, DeviceNode kind, DoctorReport& report) {
    // Drops all leading slashes, since SysfsRoot supplies the one in front: both "/dev/usb/lp0"
    // and "dev/usb/lp0" continue as "dev/usb/lp0". An empty path or one of slashes alone leaves no
    // name and is refused.
    const size_t nameStart = path.find_first_not_of('/');
    if (nameStart == std::string::npos) {
        report.problem(kSection, "The port names no device (\"" + path +
                                     "\"): give a device's path, such as /dev/usb/lp0.");
        return;
    }
    const std::string rooted = SysfsRoot() + path.substr(nameStart);
    struct stat node {};
    if (::stat(rooted.c_str(), &node) != 0) {
        explainMissingNode(path, errno, report);
        return;
    }
    // Asks for reading and writing together, as the passed message promises both. O_NOCTTY keeps a
    // terminal device from becoming this process's controlling terminal, and O_NONBLOCK keeps a
    // serial port from waiting for a carrier.
    const int fd = ::open(rooted.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        // The port refuses what is no device by the same rule, so the doctor does not pass it.
        const std::string refusal = NotADevice(fd, kind, path);
        ::close(fd);
        if (refusal.empty())
            report.passed(kSection, "This user can open " + path + " for reading and writing.");
        else
            report.problem(kSection, refusal);
    } else if (errno == EACCES || errno == EPERM) {
        // The node exists but permission is refused, so the `stat` result from above goes along:
        // its owner group and mode decide the explanation.
        explainDeniedDevice(path, rooted, node, report);
    } else {
        report.problem(kSection, ErrnoText(errno, path));
    }
    // Runs whether or not the open succeeded: a device that opens here may still be in use
    // elsewhere, and one that is busy is explained by its holder.
    reportHolders(path, rooted, report);
}
