#pragma once

#include "lists/KVLptIOEnumerator.h"

// The parallel printer ports of /sys/class/printer ("/dev/lp0" ...).
class KVLptIOEnumerator_posix : public KVLptIOEnumerator {
  protected:
    std::vector<std::string> ListEntries() override;
};
