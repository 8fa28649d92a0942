// Datagrams as a network printer search receives them: only well-formed answers are reported,
// with a MAC, an address and a name that stay within the received block.
#include <cstring>
#include <string>

#include "lists/KVNetPrinterEnumerator.h"

namespace {

void Check(const char* localAddress, const char* mac, const char* ip, const char* name, void*) {
    if (localAddress == nullptr || std::strlen(mac) != 17 || std::strlen(ip) > 15 ||
        std::strlen(name) > KVNetPrinterEnumerator::kReceiveBlockSize) {
        __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    unsigned char block[KVNetPrinterEnumerator::kReceiveBlockSize] = {};
    const size_t received = size < sizeof block ? size : sizeof block;
    if (received > 0) std::memcpy(block, data, received);
    uint32_t sender = 0;
    if (size >= 4) std::memcpy(&sender, data + size - 4, 4);
    KVNetPrinterEnumerator::HandleDatagram(block, static_cast<int>(received), sender, "10.0.0.1",
                                           Check, nullptr);
    return 0;
}
