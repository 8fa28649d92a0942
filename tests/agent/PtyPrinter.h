#pragma once

#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

// A serial printer on a pseudo-terminal that answers each real-time status request (10 04 n)
// with its status byte n, ignores every other byte, and keeps every byte it was sent.
class PtyPrinter {
  public:
    explicit PtyPrinter(std::array<uint8_t, 4> status) : status_(status) {
        char name[128] = {};
        termios raw{};
        ::cfmakeraw(&raw);
        if (::openpty(&master_, &slave_, name, &raw, nullptr) == 0) path_ = name;
        thread_ = std::thread([this] { Serve(); });
    }
    ~PtyPrinter() {
        stop_ = true;
        thread_.join();
        ::close(master_);
        ::close(slave_);
    }

    std::string Port() const { return "com:" + path_; }
    void SetStatus(std::array<uint8_t, 4> status) {
        std::lock_guard<std::mutex> lock(mutex_);
        status_ = status;
    }
    std::string Received() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

  private:
    void Serve() {
        size_t answered = 0;
        while (!stop_) {
            pollfd p{master_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) continue;
            char chunk[256];
            const ssize_t n = ::read(master_, chunk, sizeof chunk);
            if (n <= 0) continue;
            std::lock_guard<std::mutex> lock(mutex_);
            received_.append(chunk, size_t(n));
            // Any other command (GS a …) is taken and ignored, as a printer without it would.
            while (answered + 3 <= received_.size()) {
                const int which = received_[answered + 2];
                if (received_[answered] != 0x10 || received_[answered + 1] != 0x04 || which < 1 ||
                    which > 4) {
                    ++answered;
                    continue;
                }
                const char answer = char(status_[size_t(which - 1)]);
                (void)!::write(master_, &answer, 1);
                answered += 3;
            }
        }
    }

    int master_ = -1;
    int slave_ = -1;
    std::string path_;
    mutable std::mutex mutex_;
    std::array<uint8_t, 4> status_;
    std::string received_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
