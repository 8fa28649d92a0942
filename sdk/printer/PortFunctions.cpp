// The Port_ family of the flat interface: opening, closing and raw transfers on a handle.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>

#include "CBoundary.h"
#include "CreateHandle.h"
#include "HandleCall.h"
#include "HandleRegistry.h"
#include "kvsdk.h"
#include "lists/KVComIOEnumerator_posix.h"
#include "lists/KVHostIPEnumerator_posix.h"
#include "lists/KVLptIOEnumerator_posix.h"
#include "lists/KVNetPrinterEnumerator.h"
#include "lists/KVPrnIOEnumerator_posix.h"
#include "lists/KVUsbIOEnumerator_posix.h"
#include "lists/KVUsbVidPidEnumerator_posix.h"
#include "port/KVOpenError.h"
#include "port/KVPortName.h"
#include "transports/network/KVUdpClientIO_posix.h"

namespace {

// Passes the outcome of a Bluetooth open on, saying why when it failed: this platform has no
// Bluetooth transport.
bool BluetoothOpened(bool opened) {
    // The reason is recorded on failure alone, so a successful open leaves the stored text as it
    // was.
    if (!opened) SetOpenError("Bluetooth is not available on this platform");
    return opened;
}

// Opens one port member of a new handle with `open`, which returns whether it succeeded.
template <typename Port, typename Open>
KVPrinterHandle* OpenHandleOn(Port KVPrinterHandle::*member, Open&& open) {
    // The member pointer picks the port inside the handle being built, so the address returned
    // stays good as long as that handle exists. Null reports a failed open to CreateHandle.
    return CreateHandle([&](KVPrinterHandle& handle) -> KVIO* {
        Port& port = handle.*member;
        return open(port) ? &port : nullptr;
    });
}

// Shared body of the Port_Enum functions, which differ in the enumerator type alone; that type
// must be default-constructible.
template <typename Enumerator>
int EnumerateWide(char16_t* buffer, unsigned int size, unsigned int* required) noexcept {
    // Cleared before the enumeration starts, so the caller reads 0 and not an old value if it ends
    // early.
    if (required != nullptr) *required = 0;
    return AtCBoundary(0, [&] {
        // Built inside the boundary, so a throwing constructor is covered as well. The function is
        // noexcept, and an exception that got past AtCBoundary would end the program.
        Enumerator enumerator;
        return enumerator.EnumerateWide(buffer, size, required);
    });
}

// One search over every host address, for the narrow or the wide callback.
template <typename Callback>
void Discover(unsigned int timeoutMs, const volatile int* cancel, Callback callback,
              void* user) noexcept {
    AtCBoundary(0, [&] {
        // hostAddresses and udp are declared before the enumerator that gets their addresses:
        // locals are destroyed in reverse order, so both outlive it. This UDP port belongs to the
        // search and is not a handle's udpPort.
        KVHostIPEnumerator_posix hostAddresses;
        KVUdpClientIO_posix udp;
        KVNetPrinterEnumerator enumerator(&hostAddresses, &udp);
        // Decided at compile time from the callback's type; the branch not taken is discarded, so
        // it need not accept the other signature.
        if constexpr (std::is_same_v<Callback, KVNetPrinterCallbackW>) {
            enumerator.DiscoverWide(timeoutMs, cancel, callback, user);
        } else {
            enumerator.Discover(timeoutMs, cancel, callback, user);
        }
        return 0;
    });
}

// The port `name` names, or nothing with `reason` saying why; a NULL name is malformed too.
std::optional<KVPortName> ParsePortName(const char* name, std::string* reason) {
    if (name == nullptr) {
        *reason = "No port name given";
        return std::nullopt;
    }
    return KVPortName::Parse(name, reason);
}

// Copies `text` into the caller's buffer, cut to fit with its NUL, never inside a UTF-8 sequence.
void CopyCut(const std::string& text, char* buffer, size_t size) {
    if (buffer == nullptr || size == 0) return;
    size_t length = std::min(text.size(), size - 1);
    if (length < text.size()) {
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    }
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

KVPrinterHandle* OpenNamedPort(const KVPortName& name, unsigned int timeoutMs) {
    const char* target = name.target().c_str();
    switch (name.kind()) {
        case KVPortName::Kind::kTcp:
            return Port_OpenTcp(target, static_cast<unsigned short>(name.number()), timeoutMs);
        case KVPortName::Kind::kCom:
            return Port_OpenCom(target, static_cast<int>(name.number()), 8, 0, 0, 0);
        case KVPortName::Kind::kUsb:
            // Each form opens its own way only, so that a failure's reason is that of the form.
            return name.byUsbIds() ? Port_OpenUsbVidPid(target) : Port_OpenUsb(target);
        case KVPortName::Kind::kUsbId:
            return Port_OpenUsbVidPid(
                KVPortName::UsbIdText(name.vendorId(), name.productId()).c_str());
        case KVPortName::Kind::kLpt:
            return Port_OpenLpt(target);
        case KVPortName::Kind::kFile:
            return Port_OpenFile(target);
        case KVPortName::Kind::kPrn:
            return Port_OpenPrn(target);
    }
    return nullptr;
}

}  // namespace

extern "C" {

KVPrinterHandle* Port_OpenByName(const char* name, unsigned int timeoutMs) {
    std::string reason;
    const std::optional<KVPortName> parsed =
        AtCBoundary(std::optional<KVPortName>(), [&] { return ParsePortName(name, &reason); });
    if (!parsed) {
        AtCBoundary(0, [&] {
            SetOpenError(reason.empty() ? "The port name could not be read: out of memory"
                                        : reason);
            return 0;
        });
        return nullptr;
    }
    return OpenNamedPort(*parsed, timeoutMs);
}

int Port_DescribeName(const char* name, char* buffer, size_t size) {
    return AtCBoundary(-1, [&] {
        std::string reason;
        const std::optional<KVPortName> parsed = ParsePortName(name, &reason);
        const std::string text = parsed ? parsed->Describe() : reason;
        CopyCut(text, buffer, size);
        const int length = static_cast<int>(text.size());
        return parsed ? length : -length;
    });
}

int Port_ParseName(const char* name, KVPortNameParts* parts) {
    if (parts == nullptr) return 0;
    return AtCBoundary(0, [&] {
        std::string reason;
        const std::optional<KVPortName> parsed = ParsePortName(name, &reason);
        if (!parsed) return 0;
        parts->kind = static_cast<int>(parsed->kind());
        parts->targetStart = parsed->targetStart();
        parts->targetLength = parsed->target().size();
        parts->number = parsed->number();
        parts->byUsbIds = parsed->byUsbIds() ? 1 : 0;
        parts->usbIdsKnown = parsed->usbIdsKnown() ? 1 : 0;
        parts->vendorId = parsed->vendorId();
        parts->productId = parsed->productId();
        parts->devicePrefix = parsed->devicePrefix();
        return 1;
    });
}

KVPrinterHandle* Port_OpenMemory(unsigned int capacity) {
    return OpenHandleOn(&KVPrinterHandle::memoryPort, [capacity](KVMemoryIO& port) {
        if (port.Open(capacity)) return true;
        // A capacity of 4096 gives "Cannot hold 4096 bytes in memory".
        SetOpenError("Cannot hold " + std::to_string(capacity) + " bytes in memory");
        return false;
    });
}

KVPrinterHandle* Port_OpenCom(const char* name, int baudRate, int dataBits, int parity,
                              int stopBits, int flowControl) {
    // The lambda refers to the parameters themselves, which works because the open finishes before
    // this function returns.
    return OpenHandleOn(&KVPrinterHandle::serialPort, [&](KVComIO_posix& port) {
        return port.Open(name, baudRate, dataBits, parity, stopBits, flowControl);
    });
}

KVPrinterHandle* Port_OpenUsb(const char* path) {
    return OpenHandleOn(&KVPrinterHandle::usbPort,
                        [&](KVUsbIO_posix& port) { return port.Open(path); });
}

KVPrinterHandle* Port_OpenUsbVidPid(const char* idText) {
    return OpenHandleOn(&KVPrinterHandle::usbByIdPort,
                        [&](KVUsbBaseOnVidPidIO_posix& port) { return port.Open(idText); });
}

KVPrinterHandle* Port_OpenLpt(const char* path) {
    return OpenHandleOn(&KVPrinterHandle::parallelPort,
                        [&](KVLptIO_posix& port) { return port.Open(path); });
}

KVPrinterHandle* Port_OpenPrn(const char* queue) {
    return OpenHandleOn(&KVPrinterHandle::printerQueuePort,
                        [&](KVPrnIO_posix& port) { return port.Open(queue); });
}

KVPrinterHandle* Port_OpenFile(const char* path) {
    return OpenHandleOn(&KVPrinterHandle::filePort,
                        [&](KVFileIO& port) { return port.Open(path); });
}

KVPrinterHandle* Port_OpenBtSpp(const char* address) {
    return OpenHandleOn(&KVPrinterHandle::bluetoothSerialPort, [&](KVBtSppBaseIO_posix& port) {
        return BluetoothOpened(port.Open(address));
    });
}

// Calls CreateHandle directly, because accepting needs two members of the same handle: the
// listener and the serial port that takes the connection. OpenHandleOn hands over just one.
KVPrinterHandle* Port_AcceptBtSpp(unsigned int timeoutMs, char* addressOut) {
    return CreateHandle([&](KVPrinterHandle& handle) -> KVIO* {
        KVBtSppBaseIO_posix& port = handle.bluetoothSerialPort;
        const bool accepted =
            port.OpenByAccept(handle.bluetoothSerialListener, timeoutMs, addressOut);
        return BluetoothOpened(accepted) ? &port : nullptr;
    });
}

KVPrinterHandle* Port_OpenBle(const char* address) {
    return OpenHandleOn(&KVPrinterHandle::bluetoothLePort, [&](KVBleBaseIO_posix& port) {
        return BluetoothOpened(port.Open(address));
    });
}

int Port_EnumPrn(char16_t* buffer, unsigned int size, unsigned int* required) {
    return EnumerateWide<KVPrnIOEnumerator_posix>(buffer, size, required);
}

int Port_EnumCom(char16_t* buffer, unsigned int size, unsigned int* required) {
    return EnumerateWide<KVComIOEnumerator_posix>(buffer, size, required);
}

int Port_EnumLpt(char16_t* buffer, unsigned int size, unsigned int* required) {
    return EnumerateWide<KVLptIOEnumerator_posix>(buffer, size, required);
}

int Port_EnumUsb(char16_t* buffer, unsigned int size, unsigned int* required) {
    return EnumerateWide<KVUsbIOEnumerator_posix>(buffer, size, required);
}

int Port_EnumUsbVidPid(char16_t* buffer, unsigned int size, unsigned int* required) {
    return EnumerateWide<KVUsbVidPidEnumerator_posix>(buffer, size, required);
}

// Null stands for no chosen local address; going through Port_OpenTcpFrom gives both functions the
// same keep-alive set-up.
KVPrinterHandle* Port_OpenTcp(const char* address, unsigned short port, unsigned int timeoutMs) {
    return Port_OpenTcpFrom(address, port, nullptr, timeoutMs);
}

KVPrinterHandle* Port_OpenTcpFrom(const char* address, unsigned short port,
                                  const char* localAddress, unsigned int timeoutMs) {
    return OpenHandleOn(&KVPrinterHandle::tcpPort, [&](KVTcpClientIO_posix& tcp) {
        // A failed connect leaves before the keep-alive call, which is meant for an open
        // connection.
        if (!tcp.Open(localAddress, address, port, timeoutMs)) return false;
        // Notices a printer that was switched off or unplugged while the port sits idle.
        tcp.SetKeepAliveValues(true, 60000, 20000, 3);
        return true;
    });
}

// The callback type selects the Discover instance: narrow here, wide below. No handle is involved;
// cancel and user go through unchanged.
void Port_DiscoverNetPrinters(unsigned int timeoutMs, const volatile int* cancel,
                              KVNetPrinterCallback callback, void* user) {
    Discover(timeoutMs, cancel, callback, user);
}

void Port_DiscoverNetPrintersW(unsigned int timeoutMs, const volatile int* cancel,
                               KVNetPrinterCallbackW callback, void* user) {
    Discover(timeoutMs, cancel, callback, user);
}

// The text is what SetOpenError stored, for example in a failed Port_OpenMemory, so it is worth
// reading right after an open returned null.
const char* Port_GetLastErrorText(void) {
    return GetOpenError().c_str();
}

void Port_Close(KVPrinterHandle* handle) {
    CallOnHandle(handle, [handle](KVPrinterHandle& h) {
        // The port is closed first because destroying the handle does not close it, and the
        // release can drop the reference that keeps the handle alive. Nothing in the lambda
        // touches h after that.
        h.CurrentPort()->Close();
        HandleRegistry::Instance().ReleaseCreationReference(handle);
    });
}

int Port_Write(KVPrinterHandle* handle, const unsigned char* bytes, int count,
               unsigned int timeoutMs) {
    // A handle that cannot be used gives KV_ERROR_PORT. Otherwise the port's own count comes back,
    // so a short write is visible here, while WriteWhole turns it into false.
    return CallOnHandle(handle, int{KV_ERROR_PORT}, [&](KVPrinterHandle& h) {
        return h.CurrentPort()->Write(bytes, count, timeoutMs);
    });
}

int Port_Read(KVPrinterHandle* handle, unsigned char* buffer, int count, unsigned int timeoutMs) {
    return CallOnHandle(handle, int{KV_ERROR_PORT}, [&](KVPrinterHandle& h) {
        return h.CurrentPort()->Read(buffer, count, timeoutMs);
    });
}

void Port_SkipAvailable(KVPrinterHandle* handle) {
    CallOnHandle(handle, [](KVPrinterHandle& h) { h.CurrentPort()->SkipAvailable(); });
}

void Port_Skip(KVPrinterHandle* handle, unsigned int count) {
    CallOnHandle(handle, [=](KVPrinterHandle& h) { h.CurrentPort()->Skip(count); });
}

void Port_Flush(KVPrinterHandle* handle) {
    CallOnHandle(handle, [](KVPrinterHandle& h) { h.CurrentPort()->Flush(); });
}

int Port_GetUnsentByteCount(KVPrinterHandle* handle) {
    return CallOnHandle(handle, int{KV_ERROR_PORT},
                        [](KVPrinterHandle& h) { return h.CurrentPort()->UnsentByteCount(); });
}

int Port_DiscardUnsent(KVPrinterHandle* handle) {
    return CallOnHandle(handle, int{KV_ERROR_PORT},
                        [](KVPrinterHandle& h) { return h.CurrentPort()->DiscardUnsent(); });
}

int Port_SetReadCallback(KVPrinterHandle* handle, KVIOBytesCallback callback, void* user) {
    // 1 says that the callback was handed to the port, and 0 that the handle could not be used.
    return CallOnHandle(handle, 0, [&](KVPrinterHandle& h) {
        h.CurrentPort()->SetReadCallback(callback, user);
        return 1;
    });
}

int Port_SetWriteObserver(KVPrinterHandle* handle, KVIOBytesCallback observer, void* user) {
    return CallOnHandle(handle, 0, [&](KVPrinterHandle& h) {
        // The observer is the port's write callback, so it also hears of the commands the printers
        // write to this port, not just of Port_Write.
        h.CurrentPort()->SetWriteCallback(observer, user);
        return 1;
    });
}

int Port_SetClosedCallback(KVPrinterHandle* handle, KVIOClosedCallback callback, void* user) {
    return CallOnHandle(handle, 0, [&](KVPrinterHandle& h) {
        h.CurrentPort()->SetClosedCallback(callback, user);
        return 1;
    });
}

void Port_ClearMemory(KVPrinterHandle* handle) {
    CallOnHandle(handle, [](KVPrinterHandle& h) {
        // On a port of another kind nothing happens: CurrentMemoryPort gives null and the call
        // ends without an error.
        if (KVMemoryIO* memory = h.CurrentMemoryPort()) memory->Clear();
    });
}

const unsigned char* Port_GetMemoryData(KVPrinterHandle* handle) {
    // The cast gives the fallback the same type as the lambda's spelled-out return type; a bare
    // nullptr would have a type of its own.
    return CallOnHandle(handle, static_cast<const unsigned char*>(nullptr),
                        [](KVPrinterHandle& h) -> const unsigned char* {
                            KVMemoryIO* memory = h.CurrentMemoryPort();
                            return memory != nullptr ? memory->GetData() : nullptr;
                        });
}

int Port_GetMemoryLength(KVPrinterHandle* handle) {
    return CallOnHandle(handle, 0, [](KVPrinterHandle& h) {
        KVMemoryIO* memory = h.CurrentMemoryPort();
        // 0 can mean an empty memory port, a port of another kind or an unusable handle, so the
        // length alone cannot tell these apart.
        return memory != nullptr ? memory->GetLength() : 0;
    });
}

}  // extern "C"
