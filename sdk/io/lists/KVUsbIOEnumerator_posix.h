#pragma once

#include "lists/KVUsbIOEnumerator.h"

// The USB printers the usblp driver serves ("/dev/usb/lp0" ...).
class KVUsbIOEnumerator_posix : public KVUsbIOEnumerator {
  protected:
    std::vector<std::string> ListEntries() override;
};
