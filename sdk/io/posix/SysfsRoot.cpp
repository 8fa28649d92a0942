#include "SysfsRoot.h"

#include <dirent.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>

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

}  // namespace

std::string SysfsRoot() {
    const char* root = std::getenv("KVSDK_ROOT");
    std::string path = root != nullptr && *root != '\0' ? root : "/";
    if (path.back() != '/') path += '/';
    return path;
}

std::string ReadSysfsAttribute(const std::string& path) {
    // Attributes are short; a bounded read keeps a file that never ends (a link to a character
    // device, say) from being read for ever.
    constexpr size_t kMaxAttributeLength = 4096;
    std::ifstream file(path);
    std::string value(kMaxAttributeLength, '\0');
    file.read(&value[0], static_cast<std::streamsize>(value.size()));
    value.resize(static_cast<size_t>(file.gcount()));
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
