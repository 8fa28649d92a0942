/*
 * Wraps an eventfd so that poll() can watch for a stop beside another descriptor.
 */
#include "posix/StopSignal.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

StopSignal::StopSignal() : fd_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

StopSignal::~StopSignal() {
    if (fd_ >= 0) ::close(fd_);
}

void StopSignal::Raise() {
    const uint64_t one = 1;
    (void)!::write(fd_, &one, sizeof one);
}

void StopSignal::Clear() {
    // One read resets the counter to 0 however many raises came before; being non-blocking, it
    // also returns when none did.
    uint64_t count = 0;
    (void)!::read(fd_, &count, sizeof count);
}

InputWait WaitForInput(int fd, const StopSignal& stop, int timeoutMs) {
    pollfd waits[2] = {{fd, POLLIN, 0}, {stop.Descriptor(), POLLIN, 0}};
    for (;;) {
        const int ready = ::poll(waits, 2, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return InputWait::TimedOut;
        // Stop is checked first, so it wins when input is ready too.
        if (waits[1].revents != 0) return InputWait::Stopped;
        return InputWait::Ready;
    }
}
