/*
 * Opening runs in three steps, each ending in -1 and a text in `reason` when it fails: open the
 * node, let NotADevice judge the open descriptor, then take exclusive use. OpenFailure words the
 * system errors, NotADevice the refusals. A descriptor that passed all three goes to the caller,
 * who owns it and calls ReleaseDeviceExclusive before closing it.
 */
#include "posix/DeviceOpen.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

#include "posix/ErrnoText.h"

namespace {

// The group that may use the device, to tell the user which group to join.
std::string DeviceGroup(const std::string& path) {
    // Empty when the node cannot be looked at, belongs to group 0 or has a group without a name;
    // OpenFailure then leaves the hint out.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || info.st_gid == 0) return std::string();
    const group* owner = ::getgrgid(info.st_gid);
    return owner != nullptr ? owner->gr_name : std::string();
}

std::string OpenFailure(int error, const std::string& path) {
    switch (error) {
        case EACCES:
        case EPERM: {
            const std::string group = DeviceGroup(path);
            return "Permission denied: " + path +
                   (group.empty() ? "" : " (add the user to group " + group + ")");
        }
        // EBUSY can come from opening a terminal that another program holds with TIOCEXCL,
        // EWOULDBLOCK from a flock held elsewhere.
        case EBUSY:
        case EWOULDBLOCK:
            return "Device busy: " + path;
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return "No such device: " + path;
        default:
            return ErrnoText(error, path);
    }
}

// The memory devices' major number: /dev/null, /dev/zero, /dev/full, /dev/mem, /dev/random...
constexpr unsigned int kMemoryDevicesMajor = 1;

}  // namespace

std::string NotADevice(int fd, DeviceNode node, const std::string& path) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return ErrnoText(errno, path);
    const mode_t type = info.st_mode & S_IFMT;
    if (type == S_IFREG) {
        return "Not a device: " + path + " is a regular file (file:PATH writes into a file)";
    }
    if (type == S_IFIFO) return "Not a device: " + path + " is a named pipe";
    if (type == S_IFBLK) return "Not a device: " + path + " is a block device";
    if (type != S_IFCHR) return "Not a device: " + path + " is not a character device";
    if (node == DeviceNode::kPrinter && major(info.st_rdev) == kMemoryDevicesMajor) {
        return "Not a printer: " + path + " is a memory device";
    }
    return std::string();
}

int OpenDeviceExclusive(const std::string& path, DeviceNode node, std::string* reason) {
    // O_NONBLOCK keeps the open from waiting for a modem's carrier, and O_NOCTTY keeps a terminal
    // from becoming this process's controlling one.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *reason = OpenFailure(errno, path);
        return -1;
    }
    const std::string refusal = NotADevice(fd, node, path);
    if (!refusal.empty()) {
        *reason = refusal;
        ::close(fd);
        return -1;
    }
    const bool taken =
        ::isatty(fd) ? ::ioctl(fd, TIOCEXCL) == 0 : ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    // The text is made before the close, which may change errno.
    if (!taken) {
        *reason = OpenFailure(errno, path);
        ::close(fd);
        return -1;
    }
    return fd;
}

void ReleaseDeviceExclusive(int fd) {
    if (::isatty(fd)) ::ioctl(fd, TIOCNXCL);
}
