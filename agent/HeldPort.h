#pragma once

#include <string>

struct KVPrinterHandle;

// A printer's port kept open from one poll to the next, for a printer no other program shares:
// the device stays the agent's (no other program can take it meanwhile) and a poll skips the
// open. Closed after any poll the printer did not answer, so that the next one opens afresh (a
// printer switched off and on, a network connection that was dropped). Not thread-safe: one poll
// at a time uses it.
class HeldPort {
  public:
    HeldPort() = default;
    ~HeldPort();
    HeldPort(const HeldPort&) = delete;
    HeldPort& operator=(const HeldPort&) = delete;

    // The open handle for `port`, or null when it is not open (or open on another port).
    KVPrinterHandle* Handle(const std::string& port) const;
    // Keeps `handle`, the open port `port`, closing any other it held.
    void Keep(const std::string& port, KVPrinterHandle* handle);
    void Close();
    bool IsOpen() const { return handle_ != nullptr; }

  private:
    std::string port_;
    KVPrinterHandle* handle_ = nullptr;
};
