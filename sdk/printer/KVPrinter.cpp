/*
 * Sends a command or a bulk transfer to the held port in a single write; the two differ in the
 * time-out used.
 */
#include "KVPrinter.h"

bool KVPrinter::WriteCommand(const KVCommandBuffer& command) {
    return WriteWhole(command.Data(), command.Size(), commandWriteTimeoutMs_);
}

bool KVPrinter::WriteBulk(const unsigned char* bytes, size_t size) {
    return WriteWhole(bytes, size, bulkWriteTimeoutMs_);
}

bool KVPrinter::WriteWhole(const unsigned char* bytes, size_t size, unsigned int timeoutMs) {
    KVIO* port = GetIO();
    // Checked before the cast, as a larger size would not fit the int length.
    if (port == nullptr || size > kMaxWriteLength) return false;
    const int length = static_cast<int>(size);
    return port->Write(bytes, length, timeoutMs) == length;
}
