/*
 * Decides whether a printer's id pair passes the filter; one matching pair is enough, and an empty
 * filter passes everything.
 */
#include "lists/KVUsbVidPidEnumerator.h"

namespace {
bool Constrains(int id) {
    return id >= 0 && id <= 65534;
}
}  // namespace

bool KVUsbVidPidEnumerator::PassesFilter(unsigned int vendorId, unsigned int productId) const {
    if (filter_.empty()) return true;
    for (const IdPair& pair : filter_) {
        // The pair (0x04B8, -1) accepts every product of vendor 0x04B8. Constrains runs first, so
        // a negative id is never cast and compared.
        const bool vendorMatches =
            !Constrains(pair.first) || static_cast<unsigned>(pair.first) == vendorId;
        const bool productMatches =
            !Constrains(pair.second) || static_cast<unsigned>(pair.second) == productId;
        if (vendorMatches && productMatches) return true;
    }
    return false;
}
