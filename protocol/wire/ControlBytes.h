#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// The control bytes that begin printer commands, by their ASCII names, and the two ways the
// vocabulary makes byte sequences of them: constant arrays the compiler builds, so that the same
// names serve a constant table and a command buffer alike (nothing runs at load time, and
// nothing needs linking).
namespace Ascii {

constexpr uint8_t EOT = 0x04;
constexpr uint8_t ENQ = 0x05;
constexpr uint8_t HT = 0x09;
constexpr uint8_t LF = 0x0A;
constexpr uint8_t FF = 0x0C;
constexpr uint8_t CR = 0x0D;
constexpr uint8_t DLE = 0x10;
constexpr uint8_t DC2 = 0x12;
constexpr uint8_t DC4 = 0x14;
constexpr uint8_t SUB = 0x1A;
constexpr uint8_t ESC = 0x1B;
constexpr uint8_t FS = 0x1C;
constexpr uint8_t GS = 0x1D;
constexpr uint8_t US = 0x1F;
constexpr uint8_t SP = 0x20;

}  // namespace Ascii

namespace Wire {

// The bytes given, as a constant array.
template <typename... Values>
constexpr std::array<uint8_t, sizeof...(Values)> Bytes(Values... values) {
    return {static_cast<uint8_t>(values)...};
}

// Byte sequences one after the other.
template <size_t N>
constexpr std::array<uint8_t, N> Join(const std::array<uint8_t, N>& bytes) {
    return bytes;
}

template <size_t A, size_t B, size_t... More>
constexpr auto Join(const std::array<uint8_t, A>& first, const std::array<uint8_t, B>& second,
                    const std::array<uint8_t, More>&... more) {
    std::array<uint8_t, A + B> joined{};
    for (size_t i = 0; i < A; ++i) joined[i] = first[i];
    for (size_t i = 0; i < B; ++i) joined[A + i] = second[i];
    return Join(joined, more...);
}

}  // namespace Wire
