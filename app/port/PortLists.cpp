#include "port/PortLists.h"

#include <vector>

#include "kvsdk.h"

namespace {

constexpr int kListCharacters = 4096;
// Ids are short; the id list of the USB-by-id port kind holds a few.
constexpr int kIdListCharacters = 100;

// The entries of a packed UTF-16 list: each ends with a NUL, an empty entry ends the list.
QStringList UnpackList(const char16_t* list, int count) {
    QStringList entries;
    for (int i = 0; i < count && *list != 0; ++i) {
        const QString entry = QString::fromUtf16(list);
        entries << entry;
        list += entry.size() + 1;
    }
    return entries;
}

template <typename Enumerate>
QStringList Enumerated(Enumerate enumerate, int characters = kListCharacters) {
    std::vector<char16_t> buffer(static_cast<size_t>(characters), 0);
    const int count =
        enumerate(buffer.data(), static_cast<unsigned int>(buffer.size() * 2), nullptr);
    return UnpackList(buffer.data(), count);
}

}  // namespace

QStringList serialPortNames() {
    return Enumerated(Port_EnumCom);
}

QStringList parallelPortNames() {
    return Enumerated(Port_EnumLpt);
}

QStringList printerQueueNames() {
    return Enumerated(Port_EnumPrn);
}

QStringList usbPrinterNames() {
    return Enumerated(Port_EnumUsbVidPid) + Enumerated(Port_EnumUsb);
}

QStringList usbPrinterPaths() {
    return Enumerated(Port_EnumUsb);
}

QStringList usbPrinterIds() {
    return Enumerated(Port_EnumUsbVidPid, kIdListCharacters);
}
