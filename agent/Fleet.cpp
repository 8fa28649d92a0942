/*
 * Looks at many printers on a fixed number of threads and passes the outcomes to the sinks. The
 * dispatcher finds the watch due soonest, marks it polling and queues it in ready_; a worker takes
 * it, looks with the mutex released, then records the result and the next due time and wakes the
 * dispatcher. Apply may change the printers while this goes on. mutex_ guards the watches, queue
 * and flags; sinks are called with it held, so one that called back into Fleet would deadlock.
 */
#include "Fleet.h"

#include <algorithm>
#include <cmath>

Fleet::Fleet(std::vector<ReadingSink*> sinks, size_t workers) : sinks_(std::move(sinks)) {
    // A count of 0 still starts one worker, without which queued printers would wait for ever.
    for (size_t i = 0; i < std::max<size_t>(workers, 1); ++i)
        workers_.emplace_back([this] { WorkLoop(); });
    dispatcher_ = std::thread([this] { DispatchLoop(); });
}

Fleet::~Fleet() {
    Stop();
}

// May be called again, as the destructor does: threads already joined are skipped. A look in
// progress runs to its end first, so this can take as long as that look.
void Fleet::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex so that a thread between testing the flag and going to sleep cannot
        // miss the wake-up.
        stopping_ = true;
    }
    changed_.notify_all();
    readied_.notify_all();
    if (dispatcher_.joinable()) dispatcher_.join();
    for (std::thread& worker : workers_) {
        if (worker.joinable()) worker.join();
    }
}

// Matches printers by name. An unchanged one keeps its watch untouched, due time and failure count
// included; a changed one is removed from and added again to the sinks; a new one is due at once.
void Fleet::Apply(const AgentConfig& config) {
    std::lock_guard<std::mutex> lock(mutex_);
    std::map<std::string, std::shared_ptr<Watch>> kept;
    for (const PrinterConfig& printer : config.printers) {
        auto found = watches_.find(printer.name);
        std::shared_ptr<Watch> watch;
        if (found == watches_.end()) {
            watch = std::make_shared<Watch>();
            watch->due = Clock::now();
        } else {
            watch = found->second;
            if (watch->reading.config == printer) {
                kept[printer.name] = watch;
                continue;
            }
            // Comes before the config is replaced, so the sinks get the settings they knew the
            // printer by.
            for (ReadingSink* sink : sinks_) sink->PrinterRemoved(watch->reading);
            // Connections made for the old settings go. If a look is running, its worker has moved
            // them out already, and WorkLoop decides whether they come back.
            watch->held.reset();
            watch->automatic.reset();
        }
        watch->reading.config = printer;
        watch->reading.portKind = PrinterReading::PortKindOf(printer.port);
        for (ReadingSink* sink : sinks_) sink->PrinterAdded(watch->reading);
        kept[printer.name] = watch;
    }
    for (const auto& [name, watch] : watches_) {
        if (kept.count(name) == 0) {
            for (ReadingSink* sink : sinks_) sink->PrinterRemoved(watch->reading);
        }
    }
    // A watch dropped here lives on while a worker still holds its shared_ptr.
    watches_ = std::move(kept);
    changed_.notify_all();
}

std::vector<PrinterReading> Fleet::Readings() const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<PrinterReading> readings;
    for (const auto& entry : watches_) readings.push_back(entry.second->reading);
    return readings;
}

// Empty when polling keeps up, else the first printer found too far behind. With an interval of 10
// s and a time-out of 2.5 s, rounded to 3, a look may start up to 3*10 + 2*3 = 36 s late and run
// for 4*3 + 3*10 = 42 s.
std::string Fleet::StuckReason() const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Clock::time_point now = Clock::now();
    for (const auto& [name, watch] : watches_) {
        const PrinterConfig& printer = watch->reading.config;
        // The SDK rounds a time-out up to whole seconds, and a TCP look waits twice (connect,
        // answer).
        const double timeout = std::ceil(printer.timeoutSeconds);
        const double waited = std::chrono::duration<double>(now - watch->due).count();
        const double ran = std::chrono::duration<double>(now - watch->started).count();
        if (!watch->running && waited > 3 * printer.intervalSeconds + 2 * timeout) {
            return "printer " + name + " is " + std::to_string(int(waited)) +
                   " s past its poll, which no worker took";
        }
        if (watch->running && ran > 4 * timeout + 3 * printer.intervalSeconds) {
            return "printer " + name + "'s poll has run " + std::to_string(int(ran)) +
                   " s, past its time-out";
        }
    }
    return std::string();
}

// Doubles the pause with each failure in a row, up to 60 s or the interval if that is longer. An
// interval of 10 s gives 10, 20, 40, then 60 s; one of 300 s stays at 300.
std::chrono::duration<double> Fleet::NextLookAfter(const PrinterReading& reading) {
    const double interval = reading.config.intervalSeconds;
    if (reading.up || reading.busy || reading.failuresInARow == 0)
        return std::chrono::duration<double>(interval);
    const double longest = std::max(interval, 60.0);
    const int doublings = std::min(reading.failuresInARow - 1, 16);
    return std::chrono::duration<double>(std::min(interval * std::ldexp(1.0, doublings), longest));
}

void Fleet::DispatchLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        std::shared_ptr<Watch> next;
        for (const auto& entry : watches_) {
            const auto& watch = entry.second;
            // A watch that is queued or being looked at is passed over, so no printer is polled
            // twice at once.
            if (!watch->polling && (next == nullptr || watch->due < next->due)) next = watch;
        }
        if (next == nullptr) {
            changed_.wait(lock);
        } else if (next->due > Clock::now()) {
            // Also woken early by Apply or a finished look; the loop then searches again, since
            // another watch may now be due sooner.
            changed_.wait_until(lock, next->due);
        } else {
            next->polling = true;
            ready_.push_back(next);
            readied_.notify_one();
        }
    }
}

// Called with the mutex held. On a failure the last known condition and answer time are left in
// place, and a busy port neither adds to the failure count nor clears it.
void Fleet::Record(const std::shared_ptr<Watch>& watch, const StatusPoll& poll) {
    PrinterReading& reading = watch->reading;
    reading.polled = true;
    reading.lastResult = poll.result;
    reading.up = poll.result == StatusPoll::Result::Answered;
    reading.busy = poll.result == StatusPoll::Result::Busy;
    reading.reason = poll.reason;
    if (reading.up) {
        reading.conditionKnown = true;
        reading.condition = poll.condition;
        reading.statusBytes = poll.bytes;
        reading.lastAnswerTime =
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
                .count();
        reading.failuresInARow = 0;
    } else if (!reading.busy) {
        ++reading.failuresInARow;
    }
    // Counted from the end of the look, so a slow printer still gets its full pause.
    watch->due = Clock::now() + std::chrono::duration_cast<Clock::duration>(NextLookAfter(reading));
    // A printer removed during its look leaves nothing behind.
    const auto current = watches_.find(reading.config.name);
    // Comparing the pointers also catches a printer removed and added again under the same name,
    // which has a new watch.
    if (current == watches_.end() || current->second != watch) return;
    for (ReadingSink* sink : sinks_) sink->PrinterPolled(reading, poll);
}

// Runs without the mutex, on objects the worker has taken out of the watch. Without "hold", `held`
// stays null unless a former look left one.
StatusPoll Fleet::Look(const PrinterConfig& printer, std::unique_ptr<HeldPort>* held,
                       std::unique_ptr<AutomaticStatusWatch>* automatic) {
    if (printer.statusMode == PrinterConfig::StatusMode::Automatic) {
        if (*automatic == nullptr)
            *automatic = std::make_unique<AutomaticStatusWatch>(printer.name);
        return (*automatic)->Look(printer.port, printer.timeoutSeconds);
    }
    // Destroying the automatic watch closes its port before the poll below needs it.
    automatic->reset();
    if (printer.holdPort && *held == nullptr) *held = std::make_unique<HeldPort>();
    return StatusPoll::Run(printer.port, printer.timeoutSeconds, held->get());
}

void Fleet::WorkLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        readied_.wait(lock, [this] { return stopping_ || !ready_.empty(); });
        if (stopping_) return;
        std::shared_ptr<Watch> watch = ready_.front();
        ready_.pop_front();
        // A copy, because Apply may replace the config while the mutex is released.
        const PrinterConfig printer = watch->reading.config;
        watch->running = true;
        watch->started = Clock::now();
        // Moved out so that Apply cannot destroy a connection in the middle of a look.
        std::unique_ptr<HeldPort> held = std::move(watch->held);
        std::unique_ptr<AutomaticStatusWatch> automatic = std::move(watch->automatic);
        lock.unlock();
        const StatusPoll poll = Look(printer, &held, &automatic);
        lock.lock();
        watch->polling = false;
        watch->running = false;
        // Kept only while the printer, as now configured, still watches that port that way.
        const PrinterConfig& now = watch->reading.config;
        if (now.port == printer.port && now.holdPort) watch->held = std::move(held);
        if (now.port == printer.port && now.statusMode == printer.statusMode)
            watch->automatic = std::move(automatic);
        // A re-read may have given the printer another port meanwhile: that look counts instead.
        if (watch->reading.config.port == printer.port) {
            Record(watch, poll);
        } else {
            // The result belongs to the old port and is dropped; being due now, the new port is
            // looked at next.
            watch->due = Clock::now();
        }
        changed_.notify_one();
    }
}
