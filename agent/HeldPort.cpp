/*
 * Owns at most one open port handle: keeping the same handle again leaves it open, while a
 * different one closes the old first.
 */
#include "HeldPort.h"

#include "kvsdk.h"

HeldPort::~HeldPort() {
    Close();
}

KVPrinterHandle* HeldPort::Handle(const std::string& port) const {
    return port == port_ ? handle_ : nullptr;
}

void HeldPort::Keep(const std::string& port, KVPrinterHandle* handle) {
    if (handle != handle_) Close();
    port_ = port;
    handle_ = handle;
}

void HeldPort::Close() {
    if (handle_ != nullptr) Port_Close(handle_);
    handle_ = nullptr;
    port_.clear();
}
