/*
 * Holds one IPv4 socket in a shared descriptor and gives the TCP and UDP ports their common
 * ground: creating, binding, setting options, waiting for input and closing. A derived open calls
 * CreateSocket first, because binding and the option setters act on whatever descriptor is held at
 * that moment. A failed create or bind leaves its reason through SetOpenError, while the option
 * setters only answer false. Closing deals with the reader first and the descriptor second.
 */
#include "transports/network/KVSocketIO_posix.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "port/KVOpenError.h"
#include "posix/ErrnoText.h"
#include "posix/StopSignal.h"

namespace {

// Wakes a transfer still waiting on the socket on another thread, so a close is prompt.
void ShutDown(int fd) {
    ::shutdown(fd, SHUT_RDWR);
}

// Splits the time because tv_usec must stay below one million: 2500 ms becomes 2 s and 500000 us.
// 0 gives a zero timeval, which the socket time-outs take as no limit.
timeval ToTimeval(unsigned int ms) {
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(ms / 1000);
    tv.tv_usec = static_cast<suseconds_t>((ms % 1000) * 1000);
    return tv;
}
}  // namespace

KVSocketIO_posix::~KVSocketIO_posix() {
    WaitForThreadsToEnd();
    socket_.Close(ShutDown);
}

template <typename Value>
bool KVSocketIO_posix::SetOption(int level, int option, const Value& value) {
    // The size follows the deduced type, so callers must pass exactly the type the option expects:
    // int, linger or timeval.
    return ::setsockopt(socket_.Get(), level, option, &value, sizeof value) == 0;
}

bool KVSocketIO_posix::Bind(const char* address, uint16_t port) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    // Without address text sin_addr stays zero, which is INADDR_ANY; port 0 lets the system pick
    // one.
    if (address != nullptr && *address != '\0' && !ParseAddress(address, &local.sin_addr)) {
        SetOpenError(std::string("Invalid local address: ") + address);
        return false;
    }
    if (::bind(socket_.Get(), reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        SetOpenError(ErrnoText(errno, std::string("cannot bind to ") + (address ? address : "") +
                                          ":" + std::to_string(port)));
        return false;
    }
    return true;
}

bool KVSocketIO_posix::SetLinger(bool on, uint16_t seconds) {
    return SetOption(SOL_SOCKET, SO_LINGER, linger{on ? 1 : 0, seconds});
}

bool KVSocketIO_posix::SetReuseAddress(bool on) {
    return SetOption(SOL_SOCKET, SO_REUSEADDR, on ? 1 : 0);
}

bool KVSocketIO_posix::SetSendBufferSize(int bytes) {
    return SetOption(SOL_SOCKET, SO_SNDBUF, bytes);
}

bool KVSocketIO_posix::SetReceiveBufferSize(int bytes) {
    return SetOption(SOL_SOCKET, SO_RCVBUF, bytes);
}

bool KVSocketIO_posix::SetReceiveTimeout(unsigned int ms) {
    return SetOption(SOL_SOCKET, SO_RCVTIMEO, ToTimeval(ms));
}

bool KVSocketIO_posix::SetSendTimeout(unsigned int ms) {
    return SetOption(SOL_SOCKET, SO_SNDTIMEO, ToTimeval(ms));
}

bool KVSocketIO_posix::IsOpened() {
    return socket_.Get() >= 0;
}

void KVSocketIO_posix::DoClose() {
    StopReadThread();
    socket_.Close(ShutDown);
}

void KVSocketIO_posix::Sleep(unsigned int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool KVSocketIO_posix::CreateSocket(int type) {
    // SOCK_CLOEXEC keeps a program started from this one from inheriting the socket and holding
    // the connection open after it is closed here.
    const int fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        SetOpenError(ErrnoText(errno, "cannot create a socket"));
        return false;
    }
    socket_.Set(fd);
    return true;
}

bool KVSocketIO_posix::WaitForInputOrStop(const std::atomic<bool>* cancel) {
    // The flag is read once, before the wait, which itself is given only the socket and the stop
    // signal.
    if (cancel != nullptr && cancel->load()) return false;
    // The closer stops the reader before it closes the socket, so the number stays valid here.
    return WaitForInput(socket_.Get(), ReaderStop()) == InputWait::Ready;
}

bool KVSocketIO_posix::ParseAddress(const char* text, in_addr* address) {
    return text != nullptr && ::inet_pton(AF_INET, text, address) == 1;
}
