/*
 * Registers the SDK's port kinds with PAPPL and supplies the callbacks behind them. The list
 * callbacks turn port lists and network search answers into URIs through Offer, and stop as soon
 * as PAPPL's callback returns true. Open turns such a URI back into a port name and attaches an
 * SdkDevice to the PAPPL device; Read, Write, Status and Close find it there again. Register has
 * to run before PAPPL can use a scheme.
 */
#include "SdkDeviceSchemes.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "CommandFields.h"
#include "DeviceUri.h"
#include "PrinterAnswers.h"
#include "PrinterReasons.h"

namespace SdkDeviceSchemes {
namespace {

constexpr unsigned kOpenTimeoutMs = 5000;
// Applies to each Port_Write call, so a long write made of several chunks may take longer in all.
constexpr unsigned kWriteTimeoutMs = 10000;
constexpr unsigned kReadTimeoutMs = 1000;
constexpr unsigned kDiscoveryTimeoutMs = 1500;

using Enumerator = int (*)(char16_t*, unsigned, unsigned*);

// Converts NUL-terminated UTF-16. A surrogate pair becomes one character: D83D DE00 gives 0x10000
// + 0xF400 + 0x200 = 0x1F600. A surrogate without its partner becomes U+FFFD. Looking at text[1]
// stays within the string, since at worst it is the NUL.
std::string Utf8(const char16_t* text) {
    std::string out;
    for (; *text; ++text) {
        char32_t c = *text;
        if (c >= 0xD800 && c < 0xDC00 && text[1] >= 0xDC00 && text[1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (*++text - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD;
        CommandFields::AppendUtf8(&out, c);
    }
    return out;
}

// Asks twice: first for the size in bytes, then for the entries, which follow one another, each
// with its NUL, until an empty one ends the list.
std::vector<std::string> Listed(Enumerator enumerate) {
    unsigned required = 0;
    enumerate(nullptr, 0, &required);
    // Two zeroed units beyond the reported size keep the list terminated: 20 bytes make a buffer
    // of 12 units. If the second call writes nothing, the list reads as empty.
    std::vector<char16_t> buffer(required / sizeof(char16_t) + 2, 0);
    enumerate(buffer.data(), static_cast<unsigned>(buffer.size() * sizeof(char16_t)), nullptr);
    std::vector<std::string> entries;
    for (const char16_t* entry = buffer.data(); *entry;) {
        entries.push_back(Utf8(entry));
        while (*entry) ++entry;
        ++entry;
    }
    return entries;
}

// Offers one port to PAPPL; true when PAPPL wants no more.
bool Offer(pappl_device_cb_t cb, void* data, const std::string& info, const std::string& portName) {
    const std::string uri = DeviceUri::FromPortName(portName);
    // A port name with no URI form is passed over; false lets the listing go on to the next port.
    if (uri.empty()) return false;
    return cb(CommandFields::VisibleText(info).c_str(), uri.c_str(), SdkDeviceSchemes::kDeviceId,
              data);
}

bool OfferListed(Enumerator enumerate, const char* kind, const char* what, pappl_device_cb_t cb,
                 void* data) {
    for (const std::string& entry : Listed(enumerate))
        if (Offer(cb, data, std::string(what) + " " + entry, std::string(kind) + ":" + entry))
            return true;
    return false;
}

bool ListSerial(pappl_device_cb_t cb, void* data, pappl_deverror_cb_t, void*) {
    return OfferListed(Port_EnumCom, "com", "Serial port", cb, data);
}
bool ListUsb(pappl_device_cb_t cb, void* data, pappl_deverror_cb_t, void*) {
    return OfferListed(Port_EnumUsb, "usb", "USB printer", cb, data);
}
bool ListParallel(pappl_device_cb_t cb, void* data, pappl_deverror_cb_t, void*) {
    return OfferListed(Port_EnumLpt, "lpt", "Parallel port", cb, data);
}
bool ListQueues(pappl_device_cb_t cb, void* data, pappl_deverror_cb_t, void*) {
    return OfferListed(Port_EnumPrn, "prn", "CUPS queue", cb, data);
}

bool ListUsbIds(pappl_device_cb_t cb, void* data, pappl_deverror_cb_t, void*) {
    for (const std::string& entry : Listed(Port_EnumUsbVidPid)) {
        unsigned vendor = 0, product = 0;
        // An entry without both numbers is skipped, as no port name can be made from it.
        if (std::sscanf(entry.c_str(), "VID:0x%x,PID:0x%x", &vendor, &product) != 2) continue;
        char name[32];
        // Pads to four digits, so 0x1a and 0x2b give "usbid:001A:002B". Even two eight-digit
        // numbers need only 24 bytes with the NUL.
        std::snprintf(name, sizeof name, "usbid:%04X:%04X", vendor, product);
        if (Offer(cb, data, "USB printer " + entry, name)) return true;
    }
    return false;
}

// State of one network search. It lives on ListNetwork's stack and reaches OnNetPrinter through
// the user pointer, so it must outlast the discovery call.
struct Search {
    pappl_device_cb_t cb = nullptr;
    void* data = nullptr;
    bool stop = false;
    volatile int cancel = 0;
    // A printer answers each query it hears (from every address of this machine, and again
    // while the search repeats): it is offered once.
    std::set<std::string> offered;
};

void OnNetPrinter(const char*, const char*, const char* ip, const char* name, void* user) {
    auto* search = static_cast<Search*>(user);
    // Answers arriving after PAPPL said stop are dropped here, as are repeats of an address
    // already in the set.
    if (search->stop || !search->offered.insert(ip).second) return;
    const std::string info = std::string(name) + " (" + ip + ")";
    search->stop =
        Offer(search->cb, search->data, "Network printer " + info, std::string("tcp:") + ip);
    // Raises the flag whose address ListNetwork gave to the discovery call, to ask it to end
    // before its timeout.
    if (search->stop) __atomic_store_n(&search->cancel, 1, __ATOMIC_SEQ_CST);
}

bool ListNetwork(pappl_device_cb_t cb, void* data, pappl_deverror_cb_t, void*) {
    Search search;
    search.cb = cb;
    search.data = data;
    Port_DiscoverNetPrinters(kDiscoveryTimeoutMs, &search.cancel, OnNetPrinter, &search);
    return search.stop;
}

// A name that does not parse counts as a port without answers, so Status will not write a query to
// it.
bool PortAnswers(const std::string& portName) {
    KVPortNameParts parts;
    if (!Port_ParseName(portName.c_str(), &parts)) return false;
    return parts.kind == KV_PORT_TCP || parts.kind == KV_PORT_COM || parts.kind == KV_PORT_USB ||
           parts.kind == KV_PORT_USB_ID;
}

SdkDevice* Data(pappl_device_t* device) {
    return static_cast<SdkDevice*>(papplDeviceGetData(device));
}

// Until release() hands the SdkDevice to the PAPPL device, the unique_ptr frees it on each failing
// return. From then on Close is what takes it back.
bool Open(pappl_device_t* device, const char* uri, const char*) {
    auto opened = std::make_unique<SdkDevice>();
    opened->portName = DeviceUri::ToPortName(uri);
    if (opened->portName.empty()) {
        papplDeviceError(device, "\"%s\" names no port", CommandFields::VisibleText(uri).c_str());
        return false;
    }
    opened->handle = Port_OpenByName(opened->portName.c_str(), kOpenTimeoutMs);
    if (!opened->handle) {
        // The SDK's text goes in as an argument, not as the format, so a percent sign in it is
        // printed as it is.
        papplDeviceError(device, "%s", CommandFields::VisibleText(Port_GetLastErrorText()).c_str());
        return false;
    }
    opened->answers = PortAnswers(opened->portName);
    papplDeviceSetData(device, opened.release());
    return true;
}

void Close(pappl_device_t* device) {
    // Takes ownership back from PAPPL: the port is closed first, and the SdkDevice is freed when
    // the function returns.
    std::unique_ptr<SdkDevice> closing(Data(device));
    Port_Close(closing->handle);
}

ssize_t Read(pappl_device_t* device, void* buffer, size_t bytes) {
    // Capped so the size fits the SDK's int count; a caller wanting more than 65536 bytes has to
    // read again.
    const int count = static_cast<int>(std::min<size_t>(bytes, 65536));
    return Port_Read(Data(device)->handle, static_cast<unsigned char*>(buffer), count,
                     kReadTimeoutMs);
}

// Reports either the full count or -1, even if part of the data already went out. The SDK may take
// less than a chunk, so the loop moves on by what was written. If chunks are taken whole, 2621440
// bytes go as 1048576, 1048576 and 524288.
ssize_t Write(pappl_device_t* device, const void* buffer, size_t bytes) {
    KVPrinterHandle* handle = Data(device)->handle;
    const auto* next = static_cast<const unsigned char*>(buffer);
    size_t left = bytes;
    while (left > 0) {
        const int chunk = static_cast<int>(std::min<size_t>(left, 1 << 20));
        const int written = Port_Write(handle, next, chunk, kWriteTimeoutMs);
        // Zero counts as failure too; otherwise a port that takes nothing would keep the loop
        // running forever.
        if (written <= 0) {
            papplDeviceError(device, "The printer took no more bytes (%d)", written);
            return -1;
        }
        next += written;
        left -= static_cast<size_t>(written);
    }
    return static_cast<ssize_t>(bytes);
}

// A port that carries no answers reports nothing: asking would put the request into the output.
pappl_preason_t Status(pappl_device_t* device) {
    const SdkDevice* data = Data(device);
    if (!data->answers) return PAPPL_PREASON_NONE;
    const int status = Pos_QueryPrinterStatus(data->handle, kQueryTimeoutMs);
    // A failed query is told as offline, so a printer that is merely slow beyond kQueryTimeoutMs
    // looks the same.
    if (status < 0) return PAPPL_PREASON_OFFLINE;
    return ReasonsFromCondition(ConditionFromStatusQuery(status));
}

char* DeviceId(pappl_device_t*, char* buffer, size_t size) {
    std::snprintf(buffer, size, "%s", SdkDeviceSchemes::kDeviceId);
    return buffer;
}

// The schemes differ only in name, type and listing; they share all the other callbacks, so a
// change to Open or Write affects every kind of port.
void AddScheme(const char* kind, pappl_devtype_t type, pappl_devlist_cb_t list) {
    papplDeviceAddScheme(DeviceUri::SchemeOf(kind).c_str(), type, list, Open, Close, Read, Write,
                         Status, DeviceId);
}

}  // namespace

void Register() {
    AddScheme("tcp", PAPPL_DEVTYPE_CUSTOM_NETWORK, ListNetwork);
    AddScheme("com", PAPPL_DEVTYPE_CUSTOM_LOCAL, ListSerial);
    AddScheme("usb", PAPPL_DEVTYPE_CUSTOM_LOCAL, ListUsb);
    AddScheme("usbid", PAPPL_DEVTYPE_CUSTOM_LOCAL, ListUsbIds);
    AddScheme("lpt", PAPPL_DEVTYPE_CUSTOM_LOCAL, ListParallel);
    AddScheme("prn", PAPPL_DEVTYPE_CUSTOM_LOCAL, ListQueues);
    // With no list callback, file ports are not offered in a device list; they are opened by a URI
    // given directly.
    AddScheme("file", PAPPL_DEVTYPE_FILE, nullptr);
}

SdkDevice* DeviceOf(pappl_device_t* device, const char* deviceUri) {
    // The URI is checked before the data is touched: a device of another scheme holds data of
    // another type, which Data would cast wrongly.
    if (!deviceUri || DeviceUri::ToPortName(deviceUri).empty()) return nullptr;
    return Data(device);
}

// Opens the new handle before closing the old one, so a failure leaves the device as it was.
// Copies of the old handle taken earlier must not be used after success; portName and answers stay
// valid because the port is the same.
bool Reopen(SdkDevice* device) {
    KVPrinterHandle* handle = Port_OpenByName(device->portName.c_str(), kOpenTimeoutMs);
    if (!handle) return false;
    Port_Close(device->handle);
    device->handle = handle;
    return true;
}

}  // namespace SdkDeviceSchemes
