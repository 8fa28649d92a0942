#pragma once

#include <QByteArray>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "LoopbackTcpPeer.h"
#include "PseudoTerminal.h"

// A printer that takes `bytesPerTenth` bytes from its line every tenth of a second (0: it never
// reads, like a printer whose paper ran out), keeping everything it took. The line is anything
// with Receive(count, timeoutMs), which returns what came within the time-out.
template <typename Line>
class PacedReading {
  public:
    ~PacedReading() { StopReading(); }

    QByteArray Received() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return received_;
    }

    // Takes what is left at once, until nothing more comes for a while, then stops reading.
    void Drain() {
        StopReading();
        const std::string rest = line_.Receive(64 << 20, 500);
        std::lock_guard<std::mutex> lock(mutex_);
        received_.append(rest.data(), static_cast<int>(rest.size()));
    }

  protected:
    template <typename... LineArguments>
    explicit PacedReading(size_t bytesPerTenth, LineArguments... arguments)
        : line_(arguments...), bytesPerTenth_(bytesPerTenth) {}

    void StartReading() {
        if (bytesPerTenth_ > 0) reader_ = std::thread([this] { Read(); });
    }

    void StopReading() {
        stop_ = true;
        if (reader_.joinable()) reader_.join();
    }

    Line line_;

  private:
    void Read() {
        while (!stop_) {
            const auto tick = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
            const std::string got = line_.Receive(bytesPerTenth_, 100);
            {
                std::lock_guard<std::mutex> lock(mutex_);
                received_.append(got.data(), static_cast<int>(got.size()));
            }
            std::this_thread::sleep_until(tick);
        }
    }

    const size_t bytesPerTenth_;
    mutable std::mutex mutex_;
    QByteArray received_;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

// A serial printer on a pseudo-terminal. The terminal itself holds about 12 KB before a write
// has to wait.
class PacedPrinter : public PacedReading<PseudoTerminal> {
  public:
    explicit PacedPrinter(size_t bytesPerTenth) : PacedReading(bytesPerTenth) { StartReading(); }

    const std::string& Path() const { return line_.SlavePath(); }

    // The printer goes away: the port's side of the line hangs up.
    void HangUp() {
        StopReading();
        line_.CloseMaster();
    }
};

// A TCP printer on 127.0.0.1 whose receive buffer is a printer's (tens of KB): what the tool's
// side counts as sent is with the printer, as it is with a printer on the network.
class PacedTcpPrinter : public PacedReading<LoopbackTcpPeer> {
  public:
    static constexpr int kReceiveBufferBytes = 16 * 1024;

    explicit PacedTcpPrinter(size_t bytesPerTenth)
        : PacedReading(bytesPerTenth, 8, kReceiveBufferBytes) {}

    uint16_t Port() const { return line_.Port(); }

    // Accepts the tool's connection and starts reading.
    bool Accept() {
        if (!line_.Accept()) return false;
        StartReading();
        return true;
    }

    void HangUp() {
        StopReading();
        line_.HangUp();
    }
};
