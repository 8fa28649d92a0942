#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "port/KVThreadIO.h"

// A threaded port over one end of a local socket pair; the test plays the device on the other
// end (`peer`). Reading the peer's close as end of stream makes RawRead fail, as a dropped
// connection does.
class SocketPairThreadIO : public KVThreadIO {
  public:
    ~SocketPairThreadIO() override {
        WaitForThreadsToEnd();
        DoClose();
        if (peer >= 0) ::close(peer);
    }

    // Opens the pair; the reader starts unless `startReader` is false.
    bool OpenPair(unsigned int chunkSize = 1024, bool startReader = true) {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
        fd_ = fds[0];
        peer = fds[1];
        if (startReader) {
            SetReadChunkSize(chunkSize);
            StartReadThread();
        }
        return true;
    }

    // The device's side: send bytes, or hang up.
    void PeerSend(const std::string& bytes) const {
        size_t sent = 0;
        while (sent < bytes.size()) {
            const ssize_t n = ::send(peer, bytes.data() + sent, bytes.size() - sent, 0);
            if (n > 0) sent += static_cast<size_t>(n);
        }
    }
    void PeerHangUp() {
        ::close(peer);
        peer = -1;
    }

    bool IsOpened() override { return fd_ >= 0; }

    void DoClose() override {
        StopReadThread();
        const int fd = fd_.exchange(-1);
        if (fd >= 0) ::close(fd);
    }

    void Sleep(unsigned int ms) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }

    int RawWrite(const unsigned char* bytes, int length, unsigned int) override {
        const ssize_t n = ::send(fd_, bytes, static_cast<size_t>(length), MSG_NOSIGNAL);
        return n < 0 ? -1 : static_cast<int>(n);
    }

    // Waits in 1 ms slices so that the stop flag ends the wait promptly.
    int RawRead(unsigned char* buffer, int length, unsigned int timeoutMs,
                const std::atomic<bool>* cancel) override {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!*cancel && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fd_.load(), POLLIN, 0};
            if (::poll(&p, 1, 1) <= 0) continue;
            const ssize_t n = ::recv(p.fd, buffer, static_cast<size_t>(length), 0);
            return n > 0 ? static_cast<int>(n) : -1;
        }
        return 0;
    }

    int peer = -1;

  private:
    std::atomic<int> fd_{-1};
};
