#include "transports/device/AsyncFileIOBase_posix.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "port/KVDiagnostics.h"
#include "port/KVOpenError.h"
#include "posix/DeviceOpen.h"
#include "posix/StopSignal.h"

namespace {

using Clock = std::chrono::steady_clock;

// EINTR counts as "try again" because a signal that interrupts the call says nothing about the
// device.
bool WouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK || error == EINTR;
}

// Waits at most 1 ms for the device to become ready in the given direction.
void WaitSlice(int fd, short events) {
    pollfd p{fd, events, 0};
    ::poll(&p, 1, 1);
}

void Report(const char* format, int value = 0, int second = 0) {
    KVDiagnostics::Print(stderr, format, value, second);
}

}  // namespace

AsyncFileIOBase_posix::~AsyncFileIOBase_posix() {
    WaitForThreadsToEnd();
    fd_.Close(ReleaseDeviceExclusive);
}

bool AsyncFileIOBase_posix::IsOpened() {
    return fd_.IsOpen();
}

void AsyncFileIOBase_posix::DoClose() {
    StopReadThread();
    fd_.Close(ReleaseDeviceExclusive);
}

void AsyncFileIOBase_posix::Sleep(unsigned int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool AsyncFileIOBase_posix::OpenDevice(const std::string& path, DeviceNode node) {
    if (IsOpened()) return false;
    std::string reason;
    const int fd = OpenDeviceExclusive(path, node, &reason);
    if (fd < 0) {
        SetOpenError(reason);
        return false;
    }
    fd_.Set(fd);
    return true;
}

bool AsyncFileIOBase_posix::HasFailed() const {
    // The zero time-out makes this a query that never waits. poll() reports hang-up, error and
    // invalid descriptor even though only POLLIN is asked for.
    pollfd p{fd_.Get(), POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

int AsyncFileIOBase_posix::RawWrite(const unsigned char* bytes, int length,
                                    unsigned int timeoutMs) {
    // The time-out covers the whole write and is not restarted by progress.
    const auto start = Clock::now();
    int written = 0;
    while (written < length) {
        // Held for one step at a time, so a close waits at most one slice.
        const SharedDescriptor::Use use(fd_);
        const int fd = use.fd();
        if (fd < 0) {
            Report("Write exit on closed\r\n");
            return KV_ERROR_PORT;
        }
        const ssize_t n = ::write(fd, bytes + written, static_cast<size_t>(length - written));
        // Progress skips the time check, so a device that keeps taking bytes is not cut off, even
        // past the time-out.
        if (n > 0) {
            written += static_cast<int>(n);
            continue;
        }
        if (n < 0 && !WouldBlock(errno)) {
            Report("Write failed on error %d\r\n", errno);
            return KV_ERROR_PORT;
        }
        if (Clock::now() - start > std::chrono::milliseconds(timeoutMs)) {
            Report("Write canceled on timeout %d. Writted bytes %d.\r\n",
                   static_cast<int>(timeoutMs), written);
            return written;
        }
        WaitSlice(fd, POLLOUT);
    }
    return written;
}

int AsyncFileIOBase_posix::RawRead(unsigned char* buffer, int length, unsigned int,
                                   const std::atomic<bool>* cancel) {
    for (;;) {
        const SharedDescriptor::Use use(fd_);
        const int fd = use.fd();
        if (fd < 0) {
            Report("Read exit on closed\r\n");
            return KV_ERROR_PORT;
        }
        const ssize_t n = ::read(fd, buffer, static_cast<size_t>(length));
        if (n > 0) return static_cast<int>(n);
        if (n < 0 && !WouldBlock(errno)) {
            Report("Read failed on error %d\r\n", errno);
            return KV_ERROR_PORT;
        }
        // Checked after the read, so bytes that have already arrived are delivered even when the
        // cancel flag is set.
        if (cancel != nullptr && cancel->load()) return 0;
        // A read of 0 is an end of input that poll() would report as ready at once.
        if (n == 0) {
            Sleep(1);
        } else {
            // Sleeps until input or the stop signal: the closer raises it before it closes.
            WaitForInput(fd, ReaderStop());
        }
    }
}
