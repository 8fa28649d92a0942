#pragma once

#include "lists/KVPrnIOEnumerator.h"

// The CUPS queues libcups sees ("name", or "name/instance" for an instance), in its order.
class KVPrnIOEnumerator_posix : public KVPrnIOEnumerator {
  protected:
    std::vector<std::string> ListEntries() override;
};
