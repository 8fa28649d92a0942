#include "transports/network/KVTcpClientIO_posix.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

#include "port/KVDiagnostics.h"
#include "port/KVOpenError.h"
#include "posix/ErrnoText.h"
#include "posix/HostNameLookup.h"

namespace {

using Clock = std::chrono::steady_clock;

// How long a blocked write waits for room before it looks at the port's state again.
constexpr int kWriteWaitSliceMs = 5;

// What is left of the open's time-out for the connect, at least 1 ms once it has run out (the
// connect then fails as timed out); 0, "no limit", when the open has none.
unsigned int MillisecondsLeft(Clock::time_point deadline) {
    if (deadline == Clock::time_point::max()) return 0;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    return static_cast<unsigned int>(std::max<long long>(left.count(), 1));
}

bool TimedOut(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

void WaitWritable(int fd) {
    pollfd p{fd, POLLOUT, 0};
    ::poll(&p, 1, kWriteWaitSliceMs);
}

// A printer's own buffer holds tens of kilobytes. A send queue left to grow to megabytes keeps
// feeding a slow printer for minutes after the caller stopped writing (a cancelled job goes on
// printing, even after the program ended), and counts bytes as written long before they leave.
// The socket takes no more once this many written bytes wait to be sent, so what a printer still
// gets after a cancel is its own buffer, the bytes on their way to it and at most about this.
//
// The bound is on the bytes not yet sent rather than on the whole send buffer: a buffer small
// enough to bound them (16 KB, which Linux books as 32 KB) held less than two full-sized segments
// over loopback (up to 64 KB each), and a receiver acknowledges at once only after more than one,
// so every buffer's worth waited for the delayed acknowledgement (40 ms). Capping the segment
// size instead also capped what the printer sends to us, since the cap is the size this side
// announces when it connects.
constexpr int kUnsentBytesBound = 16 * 1024;

void LimitUnsentBytes(int fd) {
    ::setsockopt(fd, IPPROTO_TCP, TCP_NOTSENT_LOWAT, &kUnsentBytesBound, sizeof kUnsentBytesBound);
}
}  // namespace

KVTcpClientIO_posix::~KVTcpClientIO_posix() {
    WaitForThreadsToEnd();
}

bool KVTcpClientIO_posix::Open(const char* localAddress, const char* address, uint16_t port,
                               unsigned int timeoutMs) {
    if (IsOpened() || !CreateSocket(SOCK_STREAM)) return false;
    // The time-out covers the whole open: the name lookup and the connect share it.
    const auto deadline = timeoutMs == 0 ? Clock::time_point::max()
                                         : Clock::now() + std::chrono::milliseconds(timeoutMs);
    const bool bound = localAddress == nullptr || *localAddress == '\0' || Bind(localAddress, 0);
    const std::string resolved = bound ? Resolve(address, deadline) : std::string();
    if (!bound || resolved.empty() || !Connect(resolved, port, MillisecondsLeft(deadline))) {
        DoClose();
        return false;
    }
    SetReadChunkSize(1024);
    StartReadThread();
    return true;
}

std::string KVTcpClientIO_posix::Resolve(const char* address, Clock::time_point deadline) {
    const std::string text = address != nullptr ? address : "";
    in_addr parsed{};
    if (ParseAddress(text.c_str(), &parsed)) return text;
    if (text.empty()) {
        SetOpenError("Unknown host: " + text);
        return std::string();
    }
    std::string reason;
    const std::string dotted = HostNameLookup::Resolve(text, deadline, &reason);
    if (dotted.empty()) SetOpenError(reason);
    return dotted;
}

// Connects without blocking so that the wait can be bounded, then makes the socket blocking
// again for the transfers, whose time-outs are socket options.
bool KVTcpClientIO_posix::Connect(const std::string& address, uint16_t port,
                                  unsigned int timeoutMs) {
    const std::string peer = address + ":" + std::to_string(port);
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_port = htons(port);
    ParseAddress(address.c_str(), &remote.sin_addr);
    const int fd = NativeSocket();
    const int flags = ::fcntl(fd, F_GETFL);
    ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    int error = 0;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        error = errno;
        if (error == EINPROGRESS) {
            pollfd p{fd, POLLOUT, 0};
            const int ready = ::poll(
                &p, 1, timeoutMs == 0 ? -1 : static_cast<int>(std::min(timeoutMs, 0x7FFFFFFFu)));
            if (ready == 0) {
                SetOpenError("Timed out: " + peer);
                return false;
            }
            socklen_t length = sizeof error;
            if (ready < 0 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
                error = errno;
            }
        }
    }
    if (error != 0) {
        SetOpenError(ErrnoText(error, peer));
        return false;
    }
    ::fcntl(fd, F_SETFL, flags);
    // Every write is a whole command: holding a small one back until the printer acknowledges
    // the one before (Nagle's algorithm against a delayed acknowledgement) only adds 40 ms to
    // each query that follows a job.
    const int on = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    LimitUnsentBytes(fd);
    return true;
}

int KVTcpClientIO_posix::Send(const unsigned char* bytes, int length) {
    const SharedDescriptor::Use socket(Socket());
    return Send(socket.fd(), bytes, length);
}

int KVTcpClientIO_posix::Send(int fd, const unsigned char* bytes, int length) {
    const ssize_t sent =
        ::send(fd, bytes, static_cast<size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent >= 0) return static_cast<int>(sent);
    return TimedOut(errno) ? 0 : KV_ERROR_PORT;
}

int KVTcpClientIO_posix::Recv(unsigned char* buffer, int length) {
    // Never blocks: the reader waits for input beforehand, and takes what is there first.
    const ssize_t got =
        ::recv(NativeSocket(), buffer, static_cast<size_t>(length), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (got > 0) return static_cast<int>(got);
    if (got == 0) {
        KVDiagnostics::Print(stdout, "socket recv 0. connection closed. we return -1.\r\n");
        return KV_ERROR_PORT;
    }
    const int error = errno;
    if (TimedOut(error) || error == EINTR) return 0;
    KVDiagnostics::Print(stdout, "recv failed: %d\n", error);
    return KV_ERROR_PORT;
}

bool KVTcpClientIO_posix::SetKeepAlive(bool on) {
    const int value = on ? 1 : 0;
    return ::setsockopt(NativeSocket(), SOL_SOCKET, SO_KEEPALIVE, &value, sizeof value) == 0;
}

bool KVTcpClientIO_posix::SetKeepAliveValues(bool on, unsigned int idleMs, unsigned int intervalMs,
                                             unsigned int probes) {
    if (!SetKeepAlive(on)) return false;
    if (!on) return true;
    // Linux counts keep-alive times in whole seconds, at least one.
    const int idle = static_cast<int>(std::max(1u, idleMs / 1000));
    const int interval = static_cast<int>(std::max(1u, intervalMs / 1000));
    const int count = static_cast<int>(std::max(1u, probes));
    const int fd = NativeSocket();
    return ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &idle, sizeof idle) == 0 &&
           ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &interval, sizeof interval) == 0 &&
           ::setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count) == 0;
}

// Sends in short waits rather than one blocking send, so that a close on another thread ends a
// write to a printer that stopped reading at once (-1) instead of after the whole time-out. On
// time-out the bytes sent so far are the result; a time-out of 0 waits as long as it takes, as a
// socket's own send time-out of 0 does.
int KVTcpClientIO_posix::RawWrite(const unsigned char* bytes, int length, unsigned int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    int sent = 0;
    while (sent < length) {
        const SharedDescriptor::Use socket(Socket());
        const int fd = socket.fd();
        if (fd < 0) return KV_ERROR_PORT;
        const int result = Send(fd, bytes + sent, length - sent);
        if (result < 0) return KV_ERROR_PORT;
        sent += result;
        if (sent == length || (timeoutMs != 0 && Clock::now() >= deadline)) break;
        if (result == 0) WaitWritable(fd);
    }
    return sent;
}

int KVTcpClientIO_posix::UnsentByteCount() {
    const SharedDescriptor::Use socket(Socket());
    int queued = 0;
    return socket.fd() >= 0 && ::ioctl(socket.fd(), SIOCOUTQ, &queued) == 0 ? queued : 0;
}

int KVTcpClientIO_posix::RawRead(unsigned char* buffer, int length, unsigned int,
                                 const std::atomic<bool>* cancel) {
    // Bytes already waiting cost one call; only an empty socket is waited on.
    const int waiting = Recv(buffer, length);
    if (waiting != 0 || !WaitForInputOrStop(cancel)) return waiting;
    return Recv(buffer, length);
}
