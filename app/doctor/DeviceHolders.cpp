#include "DeviceHolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "posix/SysfsRoot.h"

namespace {

// Enough of a command line to know the program and its arguments; a longer one is cut.
const size_t kMaxCommandLineLength = 4096;

bool sameFile(const struct stat& a, const struct stat& b) {
    // An inode number is unique within one file system only, so the device number is compared too.
    // As stat follows links, a device opened through a symbolic link matches as well.
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A process's directory name: a pid, of nine digits at most so that it fits an int (Linux's
// have seven at most).
bool isProcessId(const std::string& text) {
    return !text.empty() && text.size() <= 9 &&
           std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return std::isdigit(c) != 0; });
}

std::string commandLine(const std::string& processDirectory) {
    bool cut = false;
    std::string line = ReadSysfsFile(processDirectory + "/cmdline", kMaxCommandLineLength, &cut);
    while (!line.empty() && line.back() == '\0') line.pop_back();
    std::replace(line.begin(), line.end(), '\0', ' ');
    return cut ? line + "…" : line;
}

// The print service starts a backend with the device URI as its first argument, so the program
// file tells, not the command line.
bool isCupsBackend(const std::string& processDirectory) {
    char program[4096];
    // readlink writes no terminating zero, so the string is built from the returned length; an
    // unreadable link gives -1 and counts as no backend.
    const ssize_t length =
        ::readlink((processDirectory + "/exe").c_str(), program, sizeof program - 1);
    return length > 0 && std::string(program, static_cast<size_t>(length)).find("/cups/backend/") !=
                             std::string::npos;
}

bool holdsFile(const std::string& processDirectory, const struct stat& device, bool* hidden) {
    const std::string descriptors = processDirectory + "/fd/";
    if (::access(descriptors.c_str(), R_OK | X_OK) != 0) {
        // Only a refusal hides a process; any other failure (ENOENT above all) means it ended
        // after the listing, and holds nothing.
        if (errno == EACCES || errno == EPERM) *hidden = true;
        return false;
    }
    for (const std::string& fd : ListDirectory(descriptors, "")) {
        struct stat opened {};
        if (::stat((descriptors + fd).c_str(), &opened) == 0 && sameFile(opened, device))
            return true;
    }
    return false;
}

}  // namespace

DeviceHolderSearch findDeviceHolders(const std::string& path) {
    DeviceHolderSearch search;
    struct stat device {};
    if (::stat(path.c_str(), &device) != 0) return search;
    const std::string proc = SysfsRoot() + "proc/";
    const std::string self = std::to_string(::getpid());
    for (const std::string& pid : ListDirectory(proc, "")) {
        if (!isProcessId(pid)) continue;
        search.searched = true;
        const std::string directory = proc + pid;
        if (pid == self || !holdsFile(directory, device, &search.someHidden)) continue;
        search.holders.push_back({std::stoi(pid), ReadSysfsAttribute(directory + "/comm"),
                                  commandLine(directory), isCupsBackend(directory)});
    }
    return search;
}
