#pragma once

#include <atomic>
#include <string>

#include "transports/device/AsyncFileIOBase_posix.h"
#include "transports/device/KVComIO.h"

// A serial port on a Linux terminal device (/dev/ttyS*, /dev/ttyUSB*, /dev/ttyACM*), raw binary
// through termios2, so any baud rate can be set exactly. DTR and RTS are not raised by the port.
class KVComIO_posix : public AsyncFileIOBase_posix, public KVComIO {
  public:
    // Device paths longer than this (with their terminator) are refused.
    static constexpr size_t kPathCapacity = 200;

    ~KVComIO_posix() override;

    using KVComIO::Open;
    bool Open(const char* name, int baudRate, int dataBits, int parity, int stopBits,
              int flowControl) override;
    bool SetBaudRate(int baudRate) override;

    // Writes give up after the time the line needs for the bytes plus 2 seconds, or the
    // caller's time-out when that is shorter.
    int RawWrite(const unsigned char* bytes, int length, unsigned int timeoutMs) override;
    // Reads only what has already arrived: 0 at once when nothing waits.
    int RawRead(unsigned char* buffer, int length, unsigned int timeoutMs,
                const std::atomic<bool>* cancel) override;

    // The driver's output queue: TIOCOUTQ counts it; a discard empties it (TCOFLUSH).
    int UnsentByteCount() override;
    int DiscardUnsent() override;
    // Milliseconds per byte the write time-out allows at the current baud rate.
    unsigned int WriteTimeoutPerByteMs() const;

    // The device path for a port name: "ttyUSB0" becomes "/dev/ttyUSB0".
    static std::string DevicePath(const char* name);

  private:
    // The bytes in the driver's output queue, dropped first when `discard` is set.
    int QueuedOutput(bool discard);
    bool Configure(const std::string& path, int baudRate, int dataBits, int parity, int stopBits,
                   int flowControl);

    std::atomic<int> baudRate_{9600};
};
