#pragma once

#include <cstdint>

#include "kvsdk_types.h"
#include "lists/KVEnumerator.h"
#include "transports/network/KVUdpClientIO.h"

// Finds network printers: from each of this machine's IPv4 addresses it broadcasts a query on
// UDP port 3289 (and asks 127.0.0.1 directly, for printers on this machine), sends it again after
// every second without answers until the time budget is spent, and reports every well-formed answer
// through the callback (once per answer; nothing is deduplicated). Runs on the caller's thread and
// calls the callback there. The cancel flag, set by another thread with an atomic store, is read
// before every send and every receive, so a cancel takes effect within about a second. Neither the
// address list nor the UDP port is owned.
class KVNetPrinterEnumerator : public KVEnumerator {
  public:
    static constexpr uint16_t kDiscoveryPort = 3289;
    static constexpr int kQueryLength = 14;
    static constexpr int kAnswerLength = 184;
    // Datagrams are received into a zeroed block this large, so an unterminated name ends in
    // zeros.
    static constexpr size_t kReceiveBlockSize = 200;

    KVNetPrinterEnumerator(KVEnumerator* hostAddresses, KVUdpClientIO* udp)
        : hostAddresses_(hostAddresses), udp_(udp) {}

    // One round per host address (one unbound round when there is none), then one on the
    // loopback interface, each up to the time-out.
    void Discover(unsigned int timeoutMs, const volatile int* cancel, KVNetPrinterCallback callback,
                  void* user);
    // The same with the callback's texts in UTF-16; answers whose texts do not convert are
    // not reported.
    void DiscoverWide(unsigned int timeoutMs, const volatile int* cancel,
                      KVNetPrinterCallbackW callback, void* user);
    // One round from `localAddress` (null: unbound) to (remoteAddress, remotePort).
    void DiscoverFrom(const char* localAddress, uint16_t localPort, const char* remoteAddress,
                      uint16_t remotePort, unsigned int timeoutMs, const volatile int* cancel,
                      KVNetPrinterCallback callback, void* user);

    // Reports one received datagram of `length` bytes, held at the start of a zeroed block of
    // kReceiveBlockSize bytes, when it is a well-formed answer; anything else is ignored.
    static void HandleDatagram(const unsigned char (&block)[kReceiveBlockSize], int length,
                               uint32_t sender, const char* localAddress,
                               KVNetPrinterCallback callback, void* user);

  protected:
    // Discovery lists no ports.
    std::vector<std::string> ListEntries() override { return {}; }

  private:
    static void ReportAnswer(const unsigned char* answer, size_t bufferSize, uint32_t sender,
                             const char* localAddress, KVNetPrinterCallback callback, void* user);

    KVEnumerator* hostAddresses_;
    KVUdpClientIO* udp_;
};
