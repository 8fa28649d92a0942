/*
 * Searches for printers by sending a query datagram and passing each matching reply to a callback
 * as text. Discover runs DiscoverFrom rounds one after another on the one shared UDP port; each
 * round opens it, alternates sending and receiving until its own budget ends, and closes it again.
 * Received blocks go through HandleDatagram, which checks their shape, to ReportAnswer, which
 * formats the fields.
 */
#include "lists/KVNetPrinterEnumerator.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "port/KVTimeBudget.h"
#include "text/KVLocalText.h"

namespace {

constexpr unsigned char kQuery[KVNetPrinterEnumerator::kQueryLength] = {
    'E', 'P', 'S', 'O', 'N', 'Q', 0x03, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00};
constexpr unsigned char kAnswerMark[] = {'E', 'P', 'S', 'O', 'N', 'q'};
constexpr const char* kBroadcastAddress = "255.255.255.255";
constexpr const char* kLoopbackAddress = "127.0.0.1";
constexpr unsigned int kTransferTimeoutMs = 1000;
constexpr size_t kMacOffset = 14;
// An accepted answer is 184 bytes long, so the name field can hold up to 184 - 56 = 128 bytes.
constexpr size_t kNameOffset = 56;

// The acquire load pairs with the atomic store of the cancelling thread; a null flag means the
// search cannot be cancelled.
bool Cancelled(const volatile int* cancel) {
    return cancel != nullptr && __atomic_load_n(cancel, __ATOMIC_ACQUIRE) != 0;
}

// Forwards answers to a wide callback, converting the texts; unconvertible answers are dropped.
struct WideCallback {
    KVNetPrinterCallbackW callback;
    void* user;

    static void Forward(const char* localAddress, const char* mac, const char* ip, const char* name,
                        void* self) {
        const auto* wide = static_cast<const WideCallback*>(self);
        const auto local = LocalToWide(localAddress);
        const auto wideMac = LocalToWide(mac);
        const auto wideIp = LocalToWide(ip);
        const auto wideName = LocalToWide(name);
        // The local address is not tested, because it is null in an unbound round and is then
        // passed on as null.
        if (!wideMac || !wideIp || !wideName) return;
        wide->callback(local.get(), wideMac.get(), wideIp.get(), wideName.get(), wide->user);
    }
};

}  // namespace

void KVNetPrinterEnumerator::Discover(unsigned int timeoutMs, const volatile int* cancel,
                                      KVNetPrinterCallback callback, void* user) {
    // Without an enumerator, or with an empty list, one unbound round leaves the choice of the
    // outgoing interface to the system.
    const std::vector<std::string> addresses =
        hostAddresses_ != nullptr ? hostAddresses_->Entries() : std::vector<std::string>();
    if (addresses.empty()) {
        DiscoverFrom(nullptr, 0, kBroadcastAddress, kDiscoveryPort, timeoutMs, cancel, callback,
                     user);
    } else {
        // An empty first address ends the whole search, the loopback round included.
        if (addresses.front().empty()) return;
        for (const std::string& address : addresses) {
            if (Cancelled(cancel)) return;
            // Each round gets the full time-out, so two addresses and 3000 ms make three rounds of
            // 3 seconds or slightly more each, counting loopback.
            DiscoverFrom(address.c_str(), 0, kBroadcastAddress, kDiscoveryPort, timeoutMs, cancel,
                         callback, user);
        }
    }
    // A broadcast never reaches the loopback interface, where printers on this machine (a
    // printer's emulator, a spooler's relay) answer; they are asked directly.
    if (Cancelled(cancel)) return;
    DiscoverFrom(kLoopbackAddress, 0, kLoopbackAddress, kDiscoveryPort, timeoutMs, cancel, callback,
                 user);
}

void KVNetPrinterEnumerator::DiscoverWide(unsigned int timeoutMs, const volatile int* cancel,
                                          KVNetPrinterCallbackW callback, void* user) {
    WideCallback wide{callback, user};
    // The adapter lives on this stack frame, which is enough because Discover calls back only
    // before it returns. A null callback stays null, so that Forward never calls through it.
    Discover(timeoutMs, cancel, callback != nullptr ? WideCallback::Forward : nullptr, &wide);
}

void KVNetPrinterEnumerator::DiscoverFrom(const char* localAddress, uint16_t localPort,
                                          const char* remoteAddress, uint16_t remotePort,
                                          unsigned int timeoutMs, const volatile int* cancel,
                                          KVNetPrinterCallback callback, void* user) {
    if (udp_ == nullptr ||
        !udp_->OpenWithoutReader(localAddress, localPort, remoteAddress, remotePort)) {
        return;
    }
    udp_->SetReuseAddress(true);
    udp_->SetBroadcast(true);
    udp_->SetReceiveTimeout(kTransferTimeoutMs);
    udp_->SetSendTimeout(kTransferTimeoutMs);
    // The budget starts after the port is open, so time spent opening does not count.
    const KVTimeBudget budget(timeoutMs);
    while (udp_->IsOpened() && !Cancelled(cancel) && !budget.Exceeded()) {
        if (udp_->Write(kQuery, kQueryLength, kTransferTimeoutMs) != kQueryLength) break;
        // Take datagrams until a second passes without any (the receive time-out); then the
        // query goes out again. Empty and foreign datagrams count as traffic, not as silence,
        // so a chatty peer cannot make the search flood the network with queries.
        while (udp_->IsOpened() && !Cancelled(cancel) && !budget.Exceeded()) {
            // Zeroed anew for each datagram, so the bytes past a short one are not left over from
            // the one before.
            unsigned char answer[kReceiveBlockSize] = {};
            uint32_t sender = 0;
            bool arrived = false;
            const int length = udp_->RecvFrom(answer, sizeof answer, &sender, nullptr, &arrived);
            // Silence and a receive error both leave the inner loop; the outer one then sends
            // again if the port is still open and time remains.
            if (length < 0 || !arrived) break;
            HandleDatagram(answer, length, sender, localAddress, callback, user);
        }
    }
    udp_->Close();
}

void KVNetPrinterEnumerator::HandleDatagram(const unsigned char (&block)[kReceiveBlockSize],
                                            int length, uint32_t sender, const char* localAddress,
                                            KVNetPrinterCallback callback, void* user) {
    // The exact length guarantees that the fixed offsets read below lie within received data.
    if (length == kAnswerLength && std::memcmp(block, kAnswerMark, sizeof kAnswerMark) == 0) {
        ReportAnswer(block, sizeof block, sender, localAddress, callback, user);
    }
}

void KVNetPrinterEnumerator::ReportAnswer(const unsigned char* answer, size_t bufferSize,
                                          uint32_t sender, const char* localAddress,
                                          KVNetPrinterCallback callback, void* user) {
    if (callback == nullptr) return;
    const unsigned char* m = answer + kMacOffset;
    char mac[32];
    std::snprintf(mac, sizeof mac, "%02X-%02X-%02X-%02X-%02X-%02X", m[0], m[1], m[2], m[3], m[4],
                  m[5]);
    // The sender's address is in network byte order: its bytes are the dotted parts in order.
    const auto* a = reinterpret_cast<const unsigned char*>(&sender);
    char ip[32];
    std::snprintf(ip, sizeof ip, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]);
    const char* field = reinterpret_cast<const char*>(answer + kNameOffset);
    // The search for a NUL may run to the end of the 200-byte block; a name filling its whole
    // field stops at the zeros after byte 184.
    const std::string name(field, strnlen(field, bufferSize - kNameOffset));
    // A printer without a name is reported under its address. The texts are locals here, so the
    // callback must copy what it wants to keep.
    callback(localAddress, mac, ip, name.empty() ? ip : name.c_str(), user);
}
