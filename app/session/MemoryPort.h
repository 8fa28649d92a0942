#pragma once

#include <QByteArray>

#include "kvsdk.h"

// A private memory port for composing commands before they go anywhere: opened with its
// capacity, closed when it goes out of scope. Writes that do not fit are refused whole.
class MemoryPort {
  public:
    explicit MemoryPort(unsigned int capacity) : handle_(Port_OpenMemory(capacity)) {}
    ~MemoryPort() { Port_Close(handle_); }
    MemoryPort(const MemoryPort&) = delete;
    MemoryPort& operator=(const MemoryPort&) = delete;

    // Null when the port could not be made; Port_GetLastErrorText() then says why.
    KVPrinterHandle* handle() const { return handle_; }
    bool isOpen() const { return handle_ != nullptr; }

    int length() const { return Port_GetMemoryLength(handle_); }
    // A copy of the bytes written since the port opened or was last cleared.
    QByteArray bytes() const {
        const unsigned char* data = Port_GetMemoryData(handle_);
        return data != nullptr ? QByteArray(reinterpret_cast<const char*>(data), length())
                               : QByteArray();
    }
    void clear() { Port_ClearMemory(handle_); }

  private:
    KVPrinterHandle* handle_;
};
