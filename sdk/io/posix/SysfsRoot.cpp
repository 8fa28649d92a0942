#include "posix/SysfsRoot.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace {

// Compares names by their text before the trailing number, then by that number.
bool NaturalLess(const std::string& a, const std::string& b) {
    const auto split = [](const std::string& name) {
        size_t digits = name.size();
        while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
        const std::string number = name.substr(digits);
        return std::make_pair(name.substr(0, digits),
                              number.empty() ? -1L : std::strtol(number.c_str(), nullptr, 10));
    };
    return split(a) < split(b);
}

// Sysfs and proc attributes are regular files. Anything else in their place (a FIFO, a link to
// a device) is not opened at all: opening can block, or act on the device. -1 when not opened.
int OpenRegularFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    // The name may have been given to something else between the two looks.
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

std::string SysfsRoot() {
    const char* root = std::getenv("KVSDK_ROOT");
    std::string path = root != nullptr && *root != '\0' ? root : "/";
    if (path.back() != '/') path += '/';
    return path;
}

std::string ReadSysfsFile(const std::string& path, size_t limit, bool* cut) {
    if (cut != nullptr) *cut = false;
    const int fd = OpenRegularFile(path);
    if (fd < 0) return {};
    // One byte past the limit tells whether there was more.
    std::string text(limit + 1, '\0');
    size_t length = 0;
    while (length < text.size()) {
        const ssize_t count = ::read(fd, &text[length], text.size() - length);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        length += static_cast<size_t>(count);
    }
    ::close(fd);
    if (length > limit && cut != nullptr) *cut = true;
    text.resize(std::min(length, limit));
    return text;
}

std::string ReadSysfsAttribute(const std::string& path) {
    // Attributes are short: a page at most.
    constexpr size_t kMaxAttributeLength = 4096;
    const std::string value = ReadSysfsFile(path, kMaxAttributeLength);
    return value.substr(0, value.find('\n'));
}

std::vector<std::string> ListDirectory(const std::string& path, const std::string& prefix) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(path.c_str());
    if (dir == nullptr) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && name.compare(0, prefix.size(), prefix) == 0) {
            names.push_back(name);
        }
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), NaturalLess);
    return names;
}
