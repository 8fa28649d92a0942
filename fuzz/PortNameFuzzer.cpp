// Port names as a person or a settings file gives them: the flat interface takes any text apart
// without reading past it, every parse agrees with its description, the target lies within the
// name, and a description is cut to whatever buffer it gets with its NUL and nothing past it.
#include <cstdlib>
#include <cstring>
#include <string>

#include "kvsdk.h"

namespace {

void Require(bool holds) {
    if (!holds) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks the buffer's size; the rest is the name, NUL-terminated.
    const size_t room = size > 0 ? data[0] : 0;
    const std::string name(reinterpret_cast<const char*>(data) + (size > 0 ? 1 : 0),
                           size > 0 ? size - 1 : 0);
    const int whole = Port_DescribeName(name.c_str(), nullptr, 0);
    Require(whole != 0);

    std::string buffer(room + 8, '#');
    Require(Port_DescribeName(name.c_str(), &buffer[0], room) == whole);
    Require(buffer.compare(room, 8, std::string(8, '#')) == 0);
    if (room > 0) {
        const size_t written = std::strlen(buffer.c_str());
        Require(written < room && written <= static_cast<size_t>(std::abs(whole)));
    }

    KVPortNameParts parts{};
    const int parsed = Port_ParseName(name.c_str(), &parts);
    const size_t length = std::strlen(name.c_str());
    Require(parsed == (whole > 0 ? 1 : 0));
    if (parsed == 1) {
        Require(parts.kind >= KV_PORT_TCP && parts.kind <= KV_PORT_PRN);
        Require(parts.targetLength > 0 && parts.targetStart + parts.targetLength <= length);
        Require(parts.devicePrefix != nullptr);
    }
    return 0;
}
