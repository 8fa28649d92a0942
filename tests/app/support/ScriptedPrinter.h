#pragma once

#include <poll.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "LoopbackTcpPeer.h"

// A loopback TCP printer that answers on a thread of its own, so that it can reply while the
// window's thread is blocked in a query. Each chunk of received bytes (`requestBytes` of them,
// or what came before 20 ms of silence) is handed to the script, whose return value (possibly
// empty) is sent back.
class ScriptedPrinter {
  public:
    using Script = std::function<std::string(const std::string& request)>;

    explicit ScriptedPrinter(Script script, size_t requestBytes = 4096)
        : script_(std::move(script)), requestBytes_(requestBytes) {}
    ~ScriptedPrinter() { Stop(); }

    uint16_t Port() const { return peer_.Port(); }

    // Accepts the window's connection and starts answering.
    bool Start() {
        if (!peer_.Accept()) return false;
        thread_ = std::thread([this] { Serve(); });
        return true;
    }

    void Stop() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
    }

  private:
    void Serve() {
        while (!stop_) {
            const std::string request = peer_.Receive(requestBytes_, 20);
            if (!request.empty()) {
                const std::string reply = script_(request);
                if (!reply.empty()) peer_.Send(reply);
            }
        }
    }

    LoopbackTcpPeer peer_;
    Script script_;
    const size_t requestBytes_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
