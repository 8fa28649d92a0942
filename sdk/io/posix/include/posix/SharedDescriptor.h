#pragma once

#include <atomic>

// A file descriptor that a closer and transfers on other threads share. A transfer holds it
// (Use) for as long as it works with the number; Close marks it closed at once, so new holders
// see -1, lets the caller wake the holders (a socket's shutdown), waits for them to let go and
// only then releases the number. So no transfer ever touches a descriptor closed under it, or
// one the system has meanwhile given to another file.
class SharedDescriptor {
  public:
    SharedDescriptor() = default;
    SharedDescriptor(const SharedDescriptor&) = delete;
    SharedDescriptor& operator=(const SharedDescriptor&) = delete;
    ~SharedDescriptor() { Close(); }

    void Set(int fd) { fd_.store(fd); }
    // The number, -1 when closed; for one-off calls that a close may fail but not misdirect.
    int Get() const { return fd_.load(); }
    bool IsOpen() const { return fd_.load() >= 0; }

    // Closes the descriptor once; `wake`, when given, runs on it first so that holders waiting on
    // it return. Holders finish their current system call, so the wait is short.
    void Close(void (*wake)(int fd) = nullptr);

    // Holds the descriptor for one transfer; fd() is -1 when it was closed already.
    class Use {
      public:
        explicit Use(SharedDescriptor& shared);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;
        int fd() const { return fd_; }

      private:
        SharedDescriptor& shared_;
        int fd_;
    };

  private:
    std::atomic<int> fd_{-1};
    std::atomic<int> users_{0};
};
