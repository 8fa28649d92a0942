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

KVCommandBuffer& KVCommandBuffer::AppendLE16(long long value) {
    return AppendByte(value).AppendByte(value >> 8);
}
