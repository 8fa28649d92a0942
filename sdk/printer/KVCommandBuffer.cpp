/*
 * Appends command fields to a growing byte vector. The integer writers all come down to
 * AppendByte, which masks to 8 bits, so byte order is decided purely by the order of the calls.
 */
#include "KVCommandBuffer.h"

KVCommandBuffer& KVCommandBuffer::Append(std::initializer_list<unsigned char> bytes) {
    bytes_.insert(bytes_.end(), bytes);
    return *this;
}

KVCommandBuffer& KVCommandBuffer::Append(const unsigned char* bytes, size_t count) {
    bytes_.insert(bytes_.end(), bytes, bytes + count);
    return *this;
}

KVCommandBuffer& KVCommandBuffer::AppendByte(long long value) {
    bytes_.push_back(static_cast<unsigned char>(value & 0xFF));
    return *this;
}

// 300 (0x012C) is stored as 2C 01, and -2 as FE FF.
KVCommandBuffer& KVCommandBuffer::AppendLE16(long long value) {
    return AppendByte(value).AppendByte(value >> 8);
}

KVCommandBuffer& KVCommandBuffer::AppendBE16(long long value) {
    return AppendByte(value >> 8).AppendByte(value);
}

KVCommandBuffer& KVCommandBuffer::AppendLE32(long long value) {
    return AppendLE16(value).AppendLE16(value >> 16);
}

// The returned pointer holds only until the next call that grows the buffer, since the vector may
// then move its bytes.
unsigned char* KVCommandBuffer::Extend(size_t count) {
    const size_t start = bytes_.size();
    bytes_.resize(start + count);
    return bytes_.data() + start;
}
