/*
 * Collects written bytes in one heap block whose size is fixed by Open. The block pointer doubles
 * as the open state, and length_ marks both the end of the data and the place for the next write.
 * Every method that touches this state takes mutex_.
 */
#include "transports/local/KVMemoryIO.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>

bool KVMemoryIO::Open(unsigned int capacity) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (capacity > kMaxCapacity) return false;
    if (capacity != 0) {
        // A failed allocation gives null instead of throwing; a block already held then stays with
        // its bytes, and the result is still true.
        std::unique_ptr<unsigned char[]> block(new (std::nothrow) unsigned char[capacity]);
        if (block) {
            buffer_ = std::move(block);
            capacity_ = capacity;
            length_ = 0;
        }
    }
    return buffer_ != nullptr;
}

bool KVMemoryIO::Open(const char* capacityText) {
    if (capacityText == nullptr) return false;
    // strtoll sets errno on overflow but does not clear it, so an old value would look like a
    // failure.
    errno = 0;
    const long long capacity = std::strtoll(capacityText, nullptr, 10);
    // Zero is refused here, unlike in the numeric form. Text after the digits is ignored: "4096x"
    // gives 4096.
    if (errno != 0 || capacity <= 0 || capacity > kMaxCapacity) return false;
    return Open(static_cast<unsigned int>(capacity));
}

const unsigned char* KVMemoryIO::GetData() {
    std::lock_guard<std::mutex> lock(mutex_);
    return buffer_.get();
}

int KVMemoryIO::GetLength() {
    std::lock_guard<std::mutex> lock(mutex_);
    return static_cast<int>(length_);
}

void KVMemoryIO::Clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    length_ = 0;
}

bool KVMemoryIO::IsOpened() {
    std::lock_guard<std::mutex> lock(mutex_);
    return buffer_ != nullptr;
}

bool KVMemoryIO::IsReadable() {
    return false;
}

void KVMemoryIO::DoClose() {
    std::lock_guard<std::mutex> lock(mutex_);
    buffer_.reset();
    capacity_ = 0;
    length_ = 0;
}

int KVMemoryIO::RawWrite(const unsigned char* bytes, int length, unsigned int) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!buffer_ || length < 0 || (bytes == nullptr && length > 0)) return KV_ERROR_PORT;
    // With capacity 10 and 8 bytes held, a write of 2 fits exactly, while 3 would make 11 and is
    // refused.
    if (static_cast<unsigned long long>(length_) + static_cast<unsigned>(length) > capacity_) {
        return KV_ERROR_PORT;
    }
    if (length > 0) std::memcpy(buffer_.get() + length_, bytes, static_cast<size_t>(length));
    length_ += static_cast<unsigned>(length);
    return length;
}
