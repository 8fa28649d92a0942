#pragma once

// A signal a thread blocked in poll() can wait for beside its own descriptor: Raise makes
// Descriptor() readable until Clear. Lets a reader sleep in the kernel until either input or a
// stop arrives, with no periodic wake-ups. Raise and Clear may be called from any thread.
class StopSignal {
  public:
    StopSignal();
    ~StopSignal();
    StopSignal(const StopSignal&) = delete;
    StopSignal& operator=(const StopSignal&) = delete;

    void Raise();
    void Clear();
    int Descriptor() const { return fd_; }

  private:
    int fd_;
};

// What a wait for input ended with.
enum class InputWait { Ready, Stopped, TimedOut };

// Waits until `fd` has input (or an error or hang-up to report), `stop` is raised, or
// `timeoutMs` pass (-1: no time-out).
InputWait WaitForInput(int fd, const StopSignal& stop, int timeoutMs = -1);
