#pragma once

#include <QtGlobal>
#include <chrono>

// Whether a cancelled action is stuck on a printer that stopped reading. A cancel is seen between
// two pieces of an action's writes, so a write blocked on a printer that takes nothing would keep
// the action running for ever: once the printer has taken no byte of the watched action for
// kStallSeconds since the cancel, the watch finds it stalled, once, and stops. A printer that
// reads is left alone. The watch holds no timer and no lock: its owner looks at the running
// action now and then and hands in what it sees, with the time.
class StallWatch {
  public:
    using Clock = std::chrono::steady_clock;
    // How long a cancelled action's printer may take no byte before the action counts as stuck.
    static constexpr int kStallSeconds = 3;

    enum class Sight {
        // The watched action no longer runs, or nothing is watched: the watch has stopped.
        Ended,
        // The printer took bytes of the action within the stall time: look again later.
        Reading,
        // No byte for the stall time since the cancel: the watch has stopped.
        Stalled,
    };

    // Watches the action numbered `sequence` (0 for none), cancelled at `now`. A second cancel of
    // the action starts the wait afresh.
    void watch(quint64 sequence, Clock::time_point now);
    bool watching() const { return watched_ != 0; }

    // One look at the running action numbered `running` (0 when none runs): the bytes its port
    // still holds (negative once the port is closed) and how long ago its sent count last rose.
    // A change in the bytes the port holds between two looks is the printer taking bytes too: an
    // action of flat calls counts no bytes of its own.
    Sight look(quint64 running, int unsent, std::chrono::milliseconds sinceSent,
               Clock::time_point now);

  private:
    quint64 watched_ = 0;
    // The cancel, or the last change in the bytes the port holds when that came later.
    Clock::time_point since_;
    int lastUnsent_ = -1;
};
