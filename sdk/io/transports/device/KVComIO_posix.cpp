#include "transports/device/KVComIO_posix.h"

#include <sys/ioctl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "port/KVDiagnostics.h"
#include "port/KVOpenError.h"
#include "port/KVPortName.h"
#include "posix/ErrnoText.h"
#include "posix/SerialLineSettings.h"
#include "posix/StopSignal.h"

namespace {
constexpr unsigned int kWriteTimeoutConstantMs = 2000;
}  // namespace

KVComIO_posix::~KVComIO_posix() {
    WaitForThreadsToEnd();
}

std::string KVComIO_posix::DevicePath(const char* name) {
    return KVPortName::SerialDevicePath(name != nullptr ? name : "");
}

bool KVComIO_posix::Open(const char* name, int baudRate, int dataBits, int parity, int stopBits,
                         int flowControl) {
    const std::string path = DevicePath(name);
    if (path.size() + 1 > kPathCapacity) {
        SetOpenError("Name too long: " + path.substr(0, 40) + "...");
        return false;
    }
    if (!OpenDevice(path, DeviceNode::kSerialLine)) return false;
    if (!Configure(path, baudRate, dataBits, parity, stopBits, flowControl)) {
        DoClose();
        return false;
    }
    SetReadChunkSize(1024);
    StartReadThread();
    return true;
}

bool KVComIO_posix::Configure(const std::string& path, int baudRate, int dataBits, int parity,
                              int stopBits, int flowControl) {
    KVSerialLineSettings settings;
    std::string refusal;
    if (!BuildSerialLineSettings(baudRate, dataBits, parity, stopBits, flowControl, &settings,
                                 &refusal)) {
        SetOpenError(refusal);
        return false;
    }
    const int fd = NativeHandle();
    if (!ApplySerialLineSettings(fd, settings)) {
        const int error = errno;
        SetOpenError(ErrnoText(error, "cannot set the line settings of " + path));
        return false;
    }
    baudRate_ = baudRate;
    ::ioctl(fd, TCFLSH, 2 /* TCIOFLUSH */);
    // Printers read raised modem lines as "host ready" signals the tool does not give; a
    // pseudo-terminal has no modem lines, so the result is not checked.
    const int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIC, &lines);
    return true;
}

bool KVComIO_posix::SetBaudRate(int baudRate) {
    KVSerialLineSettings settings;
    const int fd = NativeHandle();
    if (baudRate < 1 || !ReadSerialLineSettings(fd, &settings)) return false;
    SetSerialSpeed(&settings, baudRate);
    if (!ApplySerialLineSettings(fd, settings)) return false;
    baudRate_ = baudRate;
    return true;
}

unsigned int KVComIO_posix::WriteTimeoutPerByteMs() const {
    return 1000u / (static_cast<unsigned int>(baudRate_.load()) / 10 + 1) + 1;
}

int KVComIO_posix::RawWrite(const unsigned char* bytes, int length, unsigned int timeoutMs) {
    const unsigned long long lineTimeout =
        static_cast<unsigned long long>(WriteTimeoutPerByteMs()) * std::max(length, 0) +
        kWriteTimeoutConstantMs;
    return AsyncFileIOBase_posix::RawWrite(
        bytes, length,
        static_cast<unsigned int>(std::min<unsigned long long>(lineTimeout, timeoutMs)));
}

int KVComIO_posix::UnsentByteCount() {
    return QueuedOutput(false);
}

int KVComIO_posix::DiscardUnsent() {
    return QueuedOutput(true);
}

int KVComIO_posix::QueuedOutput(bool discard) {
    const SharedDescriptor::Use use(Descriptor());
    int queued = 0;
    if (use.fd() < 0 || ::ioctl(use.fd(), TIOCOUTQ, &queued) != 0) return 0;
    // Only what the driver counts is dropped: a pseudo-terminal counts nothing, its bytes are
    // with the far side already, and a flush would take them from there.
    if (!discard || queued == 0) return queued;
    return ::ioctl(use.fd(), TCFLSH, 1 /* TCOFLUSH */) == 0 ? queued : 0;
}

int KVComIO_posix::RawRead(unsigned char* buffer, int length, unsigned int timeoutMs,
                           const std::atomic<bool>* cancel) {
    int waiting = 0;
    // A line that hung up (adapter unplugged, far side gone) can no longer count its bytes.
    bool counted = ::ioctl(NativeHandle(), FIONREAD, &waiting) == 0;
    if (counted && waiting == 0 && !HasFailed() && !(cancel != nullptr && cancel->load())) {
        // Sleep until bytes come or the reader is told to stop, then count again.
        WaitForInput(NativeHandle(), ReaderStop());
        counted = ::ioctl(NativeHandle(), FIONREAD, &waiting) == 0;
    }
    if (!counted || (waiting == 0 && HasFailed())) {
        KVDiagnostics::Print(stderr, "Read failed on error %d\r\n", counted ? EIO : errno);
        return KV_ERROR_PORT;
    }
    length = std::min(length, waiting);
    if (length == 0) return 0;
    return AsyncFileIOBase_posix::RawRead(buffer, length, timeoutMs, cancel);
}
