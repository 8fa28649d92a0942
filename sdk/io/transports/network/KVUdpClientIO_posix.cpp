/*
 * Sends and receives single datagrams over an IPv4 socket. OpenWithoutReader does the real
 * opening, and Open adds options and the reader thread on top of it. Writes go through SendTo to
 * the remote stored at opening, and the reader's RawRead waits for input before it calls RecvFrom.
 */
#include "transports/network/KVUdpClientIO_posix.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <cerrno>

#include "port/KVOpenError.h"

namespace {

// Reads errno, so no call that could change it may come between the transfer and this one.
int TransferResult(ssize_t result) {
    if (result >= 0) return static_cast<int>(result);
    return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : KV_ERROR_PORT;
}
}  // namespace

KVUdpClientIO_posix::~KVUdpClientIO_posix() {
    WaitForThreadsToEnd();
}

bool KVUdpClientIO_posix::OpenWithoutReader(const char* localAddress, uint16_t localPort,
                                            const char* remoteAddress, uint16_t remotePort) {
    in_addr remote{};
    const bool hasRemote = remoteAddress != nullptr && *remoteAddress != '\0';
    // Checked before the socket exists, so a bad address leaves nothing to close.
    if (hasRemote && !ParseAddress(remoteAddress, &remote)) {
        SetOpenError(std::string("Invalid address: ") + remoteAddress);
        return false;
    }
    if (IsOpened() || !CreateSocket(SOCK_DGRAM)) return false;
    // A port alone is enough to bind: with no address and port 5000 the socket takes datagrams for
    // port 5000 on every local interface.
    const bool wantsBind = (localAddress != nullptr && *localAddress != '\0') || localPort != 0;
    if (wantsBind && !Bind(localAddress, localPort)) {
        DoClose();
        return false;
    }
    // The address stays in network order because SendTo copies it as it is; the port stays in host
    // order because SendTo applies htons.
    remoteAddress_ = remote.s_addr;
    remotePort_ = remotePort;
    return true;
}

bool KVUdpClientIO_posix::Open(const char* localAddress, uint16_t localPort,
                               const char* remoteAddress, uint16_t remotePort) {
    if (!OpenWithoutReader(localAddress, localPort, remoteAddress, remotePort)) return false;
    SetReuseAddress(true);
    SetBroadcast(true);
    SetReadChunkSize(1024);
    StartReadThread();
    return true;
}

int KVUdpClientIO_posix::SendTo(const unsigned char* bytes, int length, uint32_t address,
                                uint16_t port) {
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    remote.sin_addr.s_addr = address;
    remote.sin_port = htons(port);
    return TransferResult(::sendto(NativeSocket(), bytes, static_cast<size_t>(length), MSG_NOSIGNAL,
                                   reinterpret_cast<sockaddr*>(&remote), sizeof remote));
}

int KVUdpClientIO_posix::RecvFrom(unsigned char* buffer, int length, uint32_t* address,
                                  uint16_t* port, bool* arrived) {
    sockaddr_in sender{};
    socklen_t senderLength = sizeof sender;
    const ssize_t got = ::recvfrom(NativeSocket(), buffer, static_cast<size_t>(length), 0,
                                   reinterpret_cast<sockaddr*>(&sender), &senderLength);
    if (got >= 0) {
        if (address != nullptr) *address = sender.sin_addr.s_addr;
        // Left in network order, unlike the port SendTo takes: on a little-endian machine 9100
        // (0x238C) reads as 35875 (0x8C23), so a reply needs ntohs first.
        if (port != nullptr) *port = sender.sin_port;
    }
    if (arrived != nullptr) *arrived = got >= 0;
    return TransferResult(got);
}

bool KVUdpClientIO_posix::SetBroadcast(bool on) {
    const int value = on ? 1 : 0;
    return ::setsockopt(NativeSocket(), SOL_SOCKET, SO_BROADCAST, &value, sizeof value) == 0;
}

int KVUdpClientIO_posix::RawWrite(const unsigned char* bytes, int length, unsigned int timeoutMs) {
    // The time-out belongs to the socket and not to the call, so it is set before each datagram; 0
    // waits without limit.
    if (!SetSendTimeout(timeoutMs)) return KV_ERROR_PORT;
    return SendTo(bytes, length, remoteAddress_, remotePort_);
}

int KVUdpClientIO_posix::RawRead(unsigned char* buffer, int length, unsigned int,
                                 const std::atomic<bool>* cancel) {
    // RecvFrom can block, so it runs only once input is reported. A stop or cancel answers 0, as a
    // time-out does.
    if (!WaitForInputOrStop(cancel)) return 0;
    return RecvFrom(buffer, length);
}
