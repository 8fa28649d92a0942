#pragma once

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>

// A pseudo-terminal pair standing in for a serial or USB printer: the port under test opens
// `SlavePath()`, the test plays the printer on the master side.
class PseudoTerminal {
  public:
    PseudoTerminal() {
        char name[128] = {};
        termios raw{};
        ::cfmakeraw(&raw);
        if (::openpty(&master_, &slave_, name, &raw, nullptr) == 0) path_ = name;
    }
    ~PseudoTerminal() {
        CloseMaster();
        if (slave_ >= 0) ::close(slave_);
    }

    // The pair keeps a slave descriptor of its own, so the terminal lives as long as the test's.
    const std::string& SlavePath() const { return path_; }

    void Send(const std::string& bytes) const { ::write(master_, bytes.data(), bytes.size()); }

    // Reads until `count` bytes came or nothing more arrives within the time-out.
    std::string Receive(size_t count, int timeoutMs = 3000) const {
        std::string got;
        char chunk[1024];
        while (got.size() < count) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, timeoutMs) <= 0) break;
            const ssize_t n = ::read(master_, chunk, sizeof chunk);
            if (n <= 0) break;
            got.append(chunk, static_cast<size_t>(n));
        }
        return got;
    }

    // The printer goes away: the port's side sees the line hang up.
    void CloseMaster() {
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }

  private:
    int master_ = -1;
    int slave_ = -1;
    std::string path_;
};
