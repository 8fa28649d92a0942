#pragma once

#include <atomic>
#include <string>

#include "port/KVThreadIO.h"
#include "posix/DeviceOpen.h"
#include "posix/SharedDescriptor.h"

// A printer device node (serial, USB printer, parallel) driven with non-blocking reads and writes
// that wait with poll() in slices of at most 1 ms, so that a time-out, a cancel flag or a close on
// another thread is noticed within about a millisecond. Problems are reported on standard error.
//
// Writes: the bytes written when the time-out passes (normally 0) are returned, which is not an
// error; -1 when the device fails or the port closes meanwhile. Reads: whatever has arrived, 0
// when the cancel flag ends the wait, -1 when the device fails (unplugged) or the port closes.
class AsyncFileIOBase_posix : public virtual KVThreadIO {
  public:
    ~AsyncFileIOBase_posix() override;

    bool IsOpened() override;
    void DoClose() override;
    void Sleep(unsigned int ms) override;
    int RawWrite(const unsigned char* bytes, int length, unsigned int timeoutMs) override;
    int RawRead(unsigned char* buffer, int length, unsigned int timeoutMs,
                const std::atomic<bool>* cancel) override;

    // The device's descriptor, -1 when closed.
    int NativeHandle() const { return fd_.Get(); }

  protected:
    // Opens the device for this process alone; false with the reason kept for the opener.
    bool OpenDevice(const std::string& path, DeviceNode node);
    // True when the device reports a hang-up or error (for example it was unplugged).
    bool HasFailed() const;
    // The descriptor, for a transport's own calls on it (see SharedDescriptor).
    SharedDescriptor& Descriptor() { return fd_; }

  private:
    SharedDescriptor fd_;
};
