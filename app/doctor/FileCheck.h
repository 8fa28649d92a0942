#pragma once

#include <string>

class DoctorReport;

// Checks that a file port's open would succeed for this user: the port creates the file or
// empties it, so either the file is there and this user may read and write it, or its folder is
// there and this user may make files in it. A problem is worded as the open would word it
// ("No such file or directory: PATH"). `path` is the file's own (a file port is not moved below
// KVSDK_ROOT). Opens an existing file without emptying it and closes it at once; makes nothing.
void checkFile(const std::string& path, DoctorReport& report);
