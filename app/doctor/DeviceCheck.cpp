#include "DeviceCheck.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "DeviceHolders.h"
#include "DoctorReport.h"
#include "ErrnoText.h"
#include "ShellCommand.h"
#include "SysfsRoot.h"
#include "UsbPrinterInterfaces.h"

namespace {

const char kSection[] = "Port";

bool isUsbPrinterNode(const std::string& path) {
    return path.compare(0, 11, "/dev/usb/lp") == 0;
}

std::string userName() {
    const passwd* user = ::getpwuid(::getuid());
    return user != nullptr ? user->pw_name : std::to_string(::getuid());
}

std::string groupName(gid_t gid) {
    const group* entry = ::getgrgid(gid);
    return entry != nullptr ? entry->gr_name : std::to_string(gid);
}

// The groups the user belongs to by the group database, whether or not this login has them.
bool userInGroup(gid_t gid) {
    const passwd* user = ::getpwuid(::getuid());
    if (user == nullptr) return false;
    int count = 64;
    std::vector<gid_t> groups(static_cast<size_t>(count));
    if (::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count) < 0) {
        groups.resize(static_cast<size_t>(count));
        ::getgrouplist(user->pw_name, user->pw_gid, groups.data(), &count);
    }
    groups.resize(static_cast<size_t>(count));
    return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// The groups this process runs with: a group added after login counts only in a new login.
bool groupActive(gid_t gid) {
    if (::getegid() == gid) return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(static_cast<size_t>(std::max(count, 0)));
    ::getgroups(count, groups.data());
    return std::find(groups.begin(), groups.end(), gid) != groups.end();
}

// A rule that gives one printer (by its USB ids) to a group, instead of opening every device.
// Empty when sysfs gives no ids, or texts that are not ids: those never go into a rule.
std::string usbRule(const std::string& path, const std::string& group) {
    const auto ids = usbIdsOfNode(path);
    if (!isUsbId(ids.first) || !isUsbId(ids.second)) return {};
    const std::string rule = "SUBSYSTEM==\"usbmisc\", KERNEL==\"lp[0-9]*\", ATTRS{idVendor}==\"" +
                             ids.first + "\", ATTRS{idProduct}==\"" + ids.second + "\", GROUP=\"" +
                             group + "\", MODE=\"0660\"";
    return ShellCommand("echo ")
        .word(rule)
        .own(" | sudo tee /etc/udev/rules.d/60-printer-" + ids.first + "-" + ids.second +
             ".rules && sudo udevadm control --reload && sudo udevadm trigger")
        .text();
}

// Opens the node to every member of the group until the next boot.
std::string groupAccess(const std::string& path, const std::string& group) {
    return ShellCommand("sudo chgrp " + group + " -- ")
        .word(path)
        .own(" && sudo chmod 0660 -- ")
        .word(path)
        .own("  # until the next boot; a udev rule lasts")
        .text();
}

std::string usualGroup(const std::string& path) {
    return path.compare(0, 8, "/dev/tty") == 0 ? "dialout" : "lp";
}

void explainDenied(const std::string& path, const struct stat& node, DoctorReport& report) {
    const std::string group = groupName(node.st_gid);
    const std::string user = userName();
    if ((node.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP)) {
        const std::string wanted = usualGroup(path);
        const std::string rule = isUsbPrinterNode(path) ? usbRule(path, wanted) : std::string();
        report.problem(kSection,
                       "Neither " + user + " nor its groups may read and write " + path +
                           " (group " + group + " has no read and write permission).",
                       !rule.empty() ? rule : groupAccess(path, wanted));
        return;
    }
    if (!userInGroup(node.st_gid)) {
        report.problem(
            kSection,
            "The group " + group + " may use " + path + "; user " + user + " is not in it.",
            ShellCommand("sudo usermod -aG ")
                .word(group)
                .own(" $USER  # then log out and in again")
                .text());
    } else if (!groupActive(node.st_gid)) {
        report.problem(kSection,
                       "User " + user + " is in the group " + group +
                           ", but this login started before that; log out and in again.",
                       ShellCommand("newgrp ").word(group).text());
    } else {
        report.problem(kSection, "The system refuses " + path + " to " + user +
                                     " although the group " + group +
                                     " grants it (a security module, or a read-only mount).");
    }
}

std::string describeHolder(const DeviceHolder& holder) {
    return "process " + std::to_string(holder.pid) + " (" + holder.program +
           (holder.command.empty() ? "" : ": " + holder.command) + ")";
}

void reportHolders(const std::string& path, const std::string& rooted, DoctorReport& report) {
    const DeviceHolderSearch search = findDeviceHolders(rooted);
    if (!search.searched) {
        report.info(kSection, "No processes to search below " + SysfsRoot() + "proc.");
        return;
    }
    for (const DeviceHolder& holder : search.holders) {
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
    if (search.someHidden)
        report.info(kSection,
                    "Other users' processes were not searched; run with sudo to see them.");
}

}  // namespace

void checkDevice(const std::string& path, DoctorReport& report) {
    const size_t nameStart = path.find_first_not_of('/');
    if (nameStart == std::string::npos) {
        report.problem(kSection, "The port names no device (\"" + path +
                                     "\"): give a device's path, such as /dev/usb/lp0.");
        return;
    }
    const std::string rooted = SysfsRoot() + path.substr(nameStart);
    struct stat node {};
    if (::stat(rooted.c_str(), &node) != 0) {
        const bool usb = isUsbPrinterNode(path);
        report.problem(kSection,
                       ErrnoText(errno, path) +
                           (usb ? " (the usblp driver makes this node for a USB printer)" : ""),
                       usb && !usblpLoaded() ? "sudo modprobe usblp" : "");
        return;
    }
    const int fd = ::open(rooted.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        report.passed(kSection, "This user can open " + path + " for reading and writing.");
    } else if (errno == EACCES || errno == EPERM) {
        explainDenied(path, node, report);
    } else {
        report.problem(kSection, ErrnoText(errno, path));
    }
    reportHolders(path, rooted, report);
}
