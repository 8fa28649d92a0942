#pragma once

#include "lists/KVHostIPEnumerator.h"

// Every IPv4 address of every network interface that is up, loopback excluded, in the order
// the system lists the interfaces.
class KVHostIPEnumerator_posix : public KVHostIPEnumerator {
  protected:
    std::vector<std::string> ListEntries() override;
};
