#pragma once

#include <array>
#include <cstddef>
#include <initializer_list>
#include <vector>

// The bytes of one printer command, built field by field and written in one piece.
// Integer fields take the low bits of their argument on purpose: printers read fixed-width
// fields, and callers rely on out-of-range values being cut, not refused.
class KVCommandBuffer {
  public:
    KVCommandBuffer() = default;
    KVCommandBuffer(std::initializer_list<unsigned char> bytes) : bytes_(bytes) {}
    // Starts from a command's fixed bytes (see CommandBytes.h in protocol/wire).
    template <size_t N>
    KVCommandBuffer(const std::array<unsigned char, N>& bytes)
        : bytes_(bytes.begin(), bytes.end()) {}

    // Reserves room for the whole command up front; variable-size commands call it first.
    void Reserve(size_t size) { bytes_.reserve(size); }

    KVCommandBuffer& Append(std::initializer_list<unsigned char> bytes);
    KVCommandBuffer& Append(const unsigned char* bytes, size_t count);
    // A one-byte field: the low 8 bits.
    KVCommandBuffer& AppendByte(long long value);
    // A two-byte little-endian field: the low 16 bits, low byte first.
    KVCommandBuffer& AppendLE16(long long value);
    // A two-byte big-endian field, high byte first (the maker's double-QR record).
    KVCommandBuffer& AppendBE16(long long value);
    // A four-byte little-endian field.
    KVCommandBuffer& AppendLE32(long long value);
    KVCommandBuffer& Append(const KVCommandBuffer& other) {
        return Append(other.Data(), other.Size());
    }
    template <size_t N>
    KVCommandBuffer& Append(const std::array<unsigned char, N>& bytes) {
        return Append(bytes.data(), N);
    }

    // Room for `count` more bytes at the end, filled by the caller (zero-initialised).
    unsigned char* Extend(size_t count);

    const unsigned char* Data() const { return bytes_.data(); }
    size_t Size() const { return bytes_.size(); }

  private:
    std::vector<unsigned char> bytes_;
};
