#pragma once

#include <utility>
#include <vector>

#include "lists/KVEnumerator.h"

// Lists USB printers by vendor and product id, "VID:0x04B8,PID:0x0202", once per printer (two
// identical printers give the same text twice). An optional filter keeps only printers matching
// one of its (vendor, product) pairs; an id outside 0...65534 matches any.
class KVUsbVidPidEnumerator : public KVEnumerator {
  public:
    using IdPair = std::pair<int, int>;

    explicit KVUsbVidPidEnumerator(std::vector<IdPair> filter = {}) : filter_(std::move(filter)) {}

  protected:
    // Whether a printer with these ids is listed.
    bool PassesFilter(unsigned int vendorId, unsigned int productId) const;

  private:
    std::vector<IdPair> filter_;
};
