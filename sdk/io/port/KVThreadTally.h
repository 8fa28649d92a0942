#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

// Counts a port's detached threads of one kind through their lives (started, entered, ended) so
// that the port can sleep until one it started runs, or until every one has ended, without
// looking again and again. A thread's End is its last touch of the port: once a waiter sees
// every thread ended it may destroy the port, this tally with it.
class KVThreadTally {
  public:
    // Counts a thread about to be started; returns its number, for WaitUntilEntered.
    int32_t Starting();
    // The thread's first step; returns how many have entered, this one included.
    int32_t Enter();
    // The thread's last touch of its port.
    void End();

    void WaitUntilEntered(int32_t number);
    void WaitUntilAllEnded();
    // Whether a thread was started that has not ended yet.
    bool AnyRunning() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int32_t started_ = 0;
    int32_t entered_ = 0;
    int32_t ended_ = 0;
};
