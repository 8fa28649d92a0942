#include "DeniedDevice.h"

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <vector>

#include "DoctorReport.h"
#include "ShellCommand.h"
#include "UsbPrinterInterfaces.h"
#include "posix/SysfsRoot.h"
#include "posix/UsbDeviceOfNode.h"

namespace {

const char kSection[] = "Port";
const mode_t kGroupReadWrite = S_IRGRP | S_IWGRP;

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

// The node's own name in the kernel: a lasting name (/dev/serial/by-id/...) links to it.
std::string kernelName(const std::string& rooted) {
    std::error_code error;
    const std::filesystem::path real = std::filesystem::canonical(rooted, error);
    return (error ? std::filesystem::path(rooted) : real).filename().string();
}

bool isSerial(const std::string& name) {
    return name.compare(0, 3, "tty") == 0 ||
           ::access((SysfsRoot() + "sys/class/tty/" + name).c_str(), F_OK) == 0;
}

// What a group name must be to go into a udev rule as it is.
bool isPlainGroupName(const std::string& name) {
    return !name.empty() && std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '_' || c == '-';
    });
}

// A rule that gives one device (by its USB ids) to a group, instead of opening every device.
// Empty when sysfs gives no ids, or texts that are not ids: those never go into a rule.
std::string udevRule(const std::string& name, const std::string& group) {
    const UsbDeviceOfNode device = FindUsbDeviceOfNode(name);
    if (!isUsbId(device.vendorId) || !isUsbId(device.productId) || !isPlainGroupName(group))
        return {};
    const std::string kernel = device.subsystem == "usbmisc" ? "KERNEL==\"lp[0-9]*\", " : "";
    const std::string rule = "SUBSYSTEM==\"" + device.subsystem + "\", " + kernel +
                             "ATTRS{idVendor}==\"" + device.vendorId + "\", ATTRS{idProduct}==\"" +
                             device.productId + "\", GROUP=\"" + group + "\", MODE=\"0660\"";
    return ShellCommand("echo ")
        .word(rule)
        .own(" | sudo tee /etc/udev/rules.d/60-printer-" + device.vendorId + "-" +
             device.productId + ".rules && sudo udevadm control --reload && sudo udevadm trigger")
        .text();
}

// Opens the node to every member of the group until the next boot.
std::string groupAccess(const std::string& path, const std::string& group) {
    return ShellCommand("sudo chgrp ")
        .word(group)
        .own(" -- ")
        .word(path)
        .own(" && sudo chmod 0660 -- ")
        .word(path)
        .own("  # until the next boot; a udev rule lasts")
        .text();
}

// What makes the user a member of the group in a new login (the group made first where the
// machine has none of that name); nothing when this login has it already.
std::vector<std::string> joinGroup(const std::string& name) {
    const group* entry = ::getgrnam(name.c_str());
    if (entry != nullptr && userInGroup(entry->gr_gid)) {
        if (groupActive(entry->gr_gid)) return {};
        return {ShellCommand("newgrp ")
                    .word(name)
                    .own("  # this shell only; log out and in for every program")
                    .text()};
    }
    ShellCommand join;
    if (entry == nullptr) join.own("sudo groupadd ").word(name).own(" && ");
    return {join.own("sudo usermod -aG ")
                .word(name)
                .own(" \"$USER\"  # then log out and in again")
                .text()};
}

// The node's group may use it: the user has to be in the group, in this login.
void explainGroupMember(const std::string& path, gid_t gid, DoctorReport& report) {
    const std::string group = groupName(gid);
    const std::string user = userName();
    if (!userInGroup(gid)) {
        report.problem(
            kSection,
            "The group " + group + " may use " + path + "; user " + user + " is not in it.",
            joinGroup(group));
    } else if (!groupActive(gid)) {
        report.problem(kSection,
                       "User " + user + " is in the group " + group +
                           ", but this login started before that; log out and in again.",
                       joinGroup(group));
    } else {
        report.problem(kSection, "The system refuses " + path + " to " + user +
                                     " although the group " + group +
                                     " grants it (a security module, or a read-only mount).");
    }
}

}  // namespace

void explainDeniedDevice(const std::string& path, const std::string& rooted,
                         const struct stat& node, DoctorReport& report) {
    const bool ofRoot = node.st_gid == 0;
    if (!ofRoot && (node.st_mode & kGroupReadWrite) == kGroupReadWrite) {
        explainGroupMember(path, node.st_gid, report);
        return;
    }
    const std::string name = kernelName(rooted);
    const bool serial = isSerial(name);
    // Users are never put in the group root: the node goes to the group its kind belongs to.
    const std::string group = ofRoot ? (serial ? "dialout" : "lp") : groupName(node.st_gid);
    const std::string why = ofRoot ? ": it belongs to the group root, which is not for users; " +
                                         std::string(serial ? "serial ports" : "printers") +
                                         " belong to " + group + "."
                                   : " (group " + group + " has no read and write permission).";
    const std::string rule = udevRule(name, group);
    std::vector<std::string> fixes{!rule.empty() ? rule : groupAccess(path, group)};
    for (const std::string& join : joinGroup(group)) fixes.push_back(join);
    report.problem(kSection,
                   "Neither " + userName() + " nor its groups may read and write " + path + why,
                   fixes);
}
