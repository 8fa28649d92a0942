#include "posix/DeviceOpen.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "posix/ErrnoText.h"

namespace {

// The group that may use the device, to tell the user which group to join.
std::string DeviceGroup(const std::string& path) {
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

}  // namespace

int OpenDeviceExclusive(const std::string& path, std::string* reason) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *reason = OpenFailure(errno, path);
        return -1;
    }
    const bool taken =
        ::isatty(fd) ? ::ioctl(fd, TIOCEXCL) == 0 : ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    if (!taken) {
        *reason = OpenFailure(errno, path);
        ::close(fd);
        return -1;
    }
    return fd;
}
