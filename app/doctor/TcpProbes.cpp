/*
 * Begins IPv4 connections without blocking and waits for them, and for answers, with poll. Every
 * wait is given the time left at that moment, so steps run one after another can share one
 * deadline. A descriptor returned by connectBefore is the caller's to close, while portsAccepting
 * closes all of its own.
 */
#include "TcpProbes.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

// A non-blocking socket whose connection to the port has begun, or is made; -1 when the connect
// failed at once.
int beginConnect(const std::string& address, int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return -1;
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(static_cast<uint16_t>(port));
    ::inet_pton(AF_INET, address.c_str(), &peer.sin_addr);
    // On a non-blocking socket EINPROGRESS is no failure: the handshake goes on, and poll reports
    // its end.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) != 0 &&
        errno != EINPROGRESS) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether a connection that poll reported finished was made, or refused.
bool connected(int fd) {
    // A refused connection wakes poll just as a made one does; SO_ERROR tells them apart.
    int error = 0;
    socklen_t length = sizeof error;
    return ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

}  // namespace

int millisecondsLeft(ProbeClock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - ProbeClock::now());
    // Kept from going negative because poll takes a negative time-out as no limit. The cast drops
    // fractions: 0.9 ms left gives 0, and poll then looks once without waiting.
    return static_cast<int>(std::max<long long>(left.count(), 0));
}

int connectBefore(const std::string& address, int port, ProbeClock::time_point deadline) {
    const int fd = beginConnect(address, port);
    if (fd < 0) return -1;
    pollfd writable{fd, POLLOUT, 0};
    if (::poll(&writable, 1, millisecondsLeft(deadline)) != 1 || !connected(fd)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

std::vector<bool> portsAccepting(const std::string& address, const std::vector<int>& ports,
                                 ProbeClock::time_point deadline) {
    std::vector<pollfd> waiting;
    // A connect that failed at once still gets its entry, with -1, so that index i means the same
    // port in all three vectors.
    for (const int port : ports) waiting.push_back({beginConnect(address, port), POLLOUT, 0});
    std::vector<bool> accepting(ports.size(), false);
    // poll passes over the entries whose descriptor is negative: the ones settled.
    auto unsettled = std::count_if(waiting.begin(), waiting.end(),
                                   [](const pollfd& entry) { return entry.fd >= 0; });
    while (unsettled > 0 &&
           ::poll(waiting.data(), waiting.size(), millisecondsLeft(deadline)) > 0) {
        for (size_t i = 0; i < waiting.size(); ++i) {
            if (waiting[i].fd < 0 || waiting[i].revents == 0) continue;
            accepting[i] = connected(waiting[i].fd);
            ::close(waiting[i].fd);
            waiting[i].fd = -1;
            --unsettled;
        }
    }
    for (const pollfd& entry : waiting) {
        if (entry.fd >= 0) ::close(entry.fd);
    }
    return accepting;
}

std::string answerBefore(int fd, ProbeClock::time_point deadline) {
    char bytes[64];
    pollfd readable{fd, POLLIN, 0};
    if (::poll(&readable, 1, millisecondsLeft(deadline)) != 1) return {};
    // A peer that closes or resets the connection wakes poll too; count is then 0 or -1, and the
    // answer empty.
    const ssize_t count = ::recv(fd, bytes, sizeof bytes, 0);
    return count > 0 ? std::string(bytes, static_cast<size_t>(count)) : std::string();
}
