#pragma once

#include <QByteArray>
#include <atomic>
#include <mutex>
#include <thread>

#include "PseudoTerminal.h"

// A serial printer on a pseudo-terminal that takes `bytesPerTenth` bytes every tenth of a second
// (0: it never reads, like a printer whose paper ran out), keeping everything it took. The
// terminal itself holds about 12 KB before a write has to wait.
class PacedPrinter {
  public:
    explicit PacedPrinter(size_t bytesPerTenth) : bytesPerTenth_(bytesPerTenth) {
        if (bytesPerTenth_ > 0) reader_ = std::thread([this] { Read(); });
    }
    ~PacedPrinter() { StopReading(); }

    const std::string& Path() const { return terminal_.SlavePath(); }

    QByteArray Received() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

    // Takes what is left at once, then stops reading.
    void Drain() {
        StopReading();
        const std::string rest = terminal_.Receive(64 << 20, 300);
        std::lock_guard<std::mutex> lock(mutex_);
        received_.append(rest.data(), static_cast<int>(rest.size()));
    }

    // The printer goes away: the port's side of the line hangs up.
    void HangUp() {
        StopReading();
        terminal_.CloseMaster();
    }

  private:
    void StopReading() {
        stop_ = true;
        if (reader_.joinable()) reader_.join();
    }

    void Read() {
        while (!stop_) {
            const auto tick = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
            const std::string got = terminal_.Receive(bytesPerTenth_, 100);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                received_.append(got.data(), static_cast<int>(got.size()));
            }
            std::this_thread::sleep_until(tick);
        }
    }

    PseudoTerminal terminal_;
    const size_t bytesPerTenth_;
    mutable std::mutex mutex_;
    QByteArray received_;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};
