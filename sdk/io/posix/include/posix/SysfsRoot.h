#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The directory below which device lists are read: $KVSDK_ROOT, or "/" when unset. Pointing it
// at a prepared tree lets tests (and people chasing a device problem) list ports from a copy of
// /sys. Device paths handed out stay the real "/dev/..." names.
std::string SysfsRoot();

// Reads at most `limit` bytes of a regular file, as sysfs and proc attributes are, setting `*cut`
// when the file held more. Never blocks: anything but a regular file (a FIFO, a device) gives an
// empty text, as a file that cannot be read does.
std::string ReadSysfsFile(const std::string& path, size_t limit, bool* cut = nullptr);

// Reads a small sysfs attribute (a page at most), without its trailing newline; empty when it
// cannot be read or is not a regular file.
std::string ReadSysfsAttribute(const std::string& path);

// The entries of a directory whose names start with `prefix`, in natural order
// (ttyS2 before ttyS10); empty when the directory cannot be read.
std::vector<std::string> ListDirectory(const std::string& path, const std::string& prefix);
