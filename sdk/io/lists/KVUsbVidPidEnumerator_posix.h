#pragma once

#include "lists/KVUsbVidPidEnumerator.h"

// The ids of the USB printers the usblp driver serves, read from sysfs.
class KVUsbVidPidEnumerator_posix : public KVUsbVidPidEnumerator {
  public:
    using KVUsbVidPidEnumerator::KVUsbVidPidEnumerator;

  protected:
    std::vector<std::string> ListEntries() override;
};
