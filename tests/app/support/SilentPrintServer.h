#pragma once

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A print server on a Unix socket (what CUPS_SERVER names) that takes every connection and
// never answers, as a hung cupsd: a client asking it waits until Release(), or until the
// deadline it was given, so that a test waiting on such a client still ends.
class SilentPrintServer {
  public:
    SilentPrintServer(std::string path, std::chrono::seconds deadline) : path_(std::move(path)) {
        listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        ::unlink(path_.c_str());
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listener_, 8);
        thread_ = std::thread([this, deadline] { serve(deadline); });
    }

    ~SilentPrintServer() {
        Release();
        thread_.join();
    }

    // Whether a client is connected and waiting for an answer.
    bool Holding() const { return holding_; }
    // Whether the deadline, not Release(), let the clients go.
    bool TimedOut() const { return timedOut_; }
    // Hangs up on every client and stops taking connections.
    void Release() { released_ = true; }

  private:
    void serve(std::chrono::seconds deadline) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        std::vector<int> clients;
        while (!released_ && std::chrono::steady_clock::now() < end) {
            pollfd incoming{listener_, POLLIN, 0};
            if (::poll(&incoming, 1, 10) != 1) continue;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0) continue;
            clients.push_back(client);
            holding_ = true;
        }
        timedOut_ = !released_;
        ::close(listener_);
        ::unlink(path_.c_str());
        for (const int client : clients) ::close(client);
        holding_ = false;
    }

    std::string path_;
    int listener_ = -1;
    std::thread thread_;
    std::atomic<bool> released_{false};
    std::atomic<bool> holding_{false};
    std::atomic<bool> timedOut_{false};
};
