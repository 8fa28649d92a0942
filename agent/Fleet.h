#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "AutomaticStatusWatch.h"
#include "HeldPort.h"
#include "PrinterConfig.h"
#include "PrinterReading.h"
#include "ReadingSink.h"

// Watches every configured printer: a dispatcher thread hands each printer, when it is due, to
// a pool of worker threads, so a printer that does not answer holds one worker for its time-out and
// no other printer waits for it while workers are free. Each printer is looked at again `interval`
// after its last look ended; one that cannot be reached is tried again after a back-off that
// doubles from its interval up to a minute (or its interval, when longer). A busy port (another
// program printing) is tried again at the usual interval. A printer configured to hold its port
// keeps it open between looks, as does one whose status comes as automatic status
// (read at each look; see AutomaticStatusWatch); a re-read that changes the printer closes it.
//
// Apply() takes a new configuration at any time: printers are matched by name and keep what
// is known of them; removed ones leave the sinks. Thread-safe.
class Fleet {
  public:
    // The sinks must outlive the fleet. At most `workers` looks run at once; keep it below the
    // SDK's 100 open ports.
    Fleet(std::vector<ReadingSink*> sinks, size_t workers);
    ~Fleet();
    Fleet(const Fleet&) = delete;
    Fleet& operator=(const Fleet&) = delete;

    void Apply(const AgentConfig& config);
    // Ends the workers once their looks in progress have ended.
    void Stop();
    std::vector<PrinterReading> Readings() const;

    // Why the fleet is stuck, or empty while it is not: a printer whose look has waited more
    // than three intervals (and twice its time-out) past its due time without a worker taking
    // it, or a look still running long past what its time-out allows. The service's health
    // (`/healthz`, the watchdog) is this.
    std::string StuckReason() const;

    static std::chrono::duration<double> NextLookAfter(const PrinterReading& reading);

  private:
    using Clock = std::chrono::steady_clock;
    struct Watch {
        PrinterReading reading;
        Clock::time_point due;
        bool polling = false;
        // A worker runs its look (since `started`); `polling` alone: it waits for a worker.
        bool running = false;
        Clock::time_point started;
        // The open port of a printer configured to hold it; a worker takes it for its look.
        std::unique_ptr<HeldPort> held;
        // The watch of a printer configured for automatic status (its port held for it).
        std::unique_ptr<AutomaticStatusWatch> automatic;
    };

    void DispatchLoop();
    void WorkLoop();
    // One look at `printer`, with the port or watch it keeps between looks.
    static StatusPoll Look(const PrinterConfig& printer, std::unique_ptr<HeldPort>* held,
                           std::unique_ptr<AutomaticStatusWatch>* automatic);
    void Record(const std::shared_ptr<Watch>& watch, const StatusPoll& poll);

    std::vector<ReadingSink*> sinks_;
    mutable std::mutex mutex_;
    // Wakes the dispatcher: a printer became due earlier, or stopping.
    std::condition_variable changed_;
    // Wakes a worker: a printer waits in `ready_`.
    std::condition_variable readied_;
    std::map<std::string, std::shared_ptr<Watch>> watches_;
    std::deque<std::shared_ptr<Watch>> ready_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
    std::thread dispatcher_;
};
