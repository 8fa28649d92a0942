#include "FileCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "DoctorReport.h"
#include "ShellCommand.h"
#include "posix/ErrnoText.h"

namespace {

const char kSection[] = "Port";

// The folder a file of this path is made in.
std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file is there: the open empties it for reading and writing. Opening it here as the port
// would, without emptying it, meets the same refusal (a folder, permissions, a read-only disk).
void checkExistingFile(const std::string& path, const struct stat& file, DoctorReport& report) {
    if (S_ISDIR(file.st_mode)) {
        report.problem(kSection, ErrnoText(EISDIR, path));
        return;
    }
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        report.problem(kSection, ErrnoText(errno, path));
        return;
    }
    ::close(fd);
    report.passed(kSection, "This user can write " + path + "; printing replaces what it holds.");
}

// The file is not there: the open makes it, in a folder that must be there and take new files.
void checkNewFile(const std::string& path, DoctorReport& report) {
    // A name ending in a slash names a folder, which an open for writing never makes.
    if (!path.empty() && path.back() == '/') {
        report.problem(kSection, ErrnoText(EISDIR, path));
        return;
    }
    const std::string folder = folderOf(path);
    struct stat entry {};
    if (::stat(folder.c_str(), &entry) != 0) {
        const int error = errno;
        if (error != ENOENT) {
            report.problem(kSection, ErrnoText(error, path));
            return;
        }
        report.problem(kSection,
                       ErrnoText(error, path) + " (the folder " + folder + " is not there)",
                       ShellCommand("mkdir -p -- ").word(folder).text());
        return;
    }
    if (!S_ISDIR(entry.st_mode)) {
        report.problem(kSection, ErrnoText(ENOTDIR, path));
        return;
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        report.problem(
            kSection, ErrnoText(errno, path) + " (this user may not make files in " + folder + ")");
        return;
    }
    report.passed(kSection, "This user can create " + path + ".");
}

}  // namespace

void checkFile(const std::string& path, DoctorReport& report) {
    struct stat file {};
    if (::stat(path.c_str(), &file) == 0)
        checkExistingFile(path, file, report);
    else if (errno == ENOENT)
        checkNewFile(path, report);
    else
        report.problem(kSection, ErrnoText(errno, path));
}
