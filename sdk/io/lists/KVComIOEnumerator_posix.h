#pragma once

#include "lists/KVComIOEnumerator.h"

// The serial ports of /sys/class/tty that belong to a device ("/dev/ttyS0", "/dev/ttyUSB0",
// "/dev/ttyACM0" ...), leaving out the legacy ttyS entries with no UART behind them.
class KVComIOEnumerator_posix : public KVComIOEnumerator {
  protected:
    std::vector<std::string> ListEntries() override;
};
