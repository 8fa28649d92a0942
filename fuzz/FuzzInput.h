#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Reads a fuzzer's input as a stream of values: integers from its front, the rest as data.
// Running out gives zeros, so every input is a valid program.
class FuzzInput {
  public:
    FuzzInput(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    template <typename Value>
    Value Take() {
        Value value{};
        const size_t n = sizeof value < Remaining() ? sizeof value : Remaining();
        std::memcpy(&value, data_ + offset_, n);
        offset_ += n;
        return value;
    }

    // A value in [low, high].
    int TakeInRange(int low, int high) {
        const uint32_t span = static_cast<uint32_t>(high - low) + 1;
        return low + static_cast<int>(Take<uint32_t>() % span);
    }

    // Up to `max` bytes as text, ended at the first zero byte.
    std::string TakeText(size_t max) {
        std::string text;
        while (text.size() < max && Remaining() > 0) {
            const char c = static_cast<char>(data_[offset_++]);
            if (c == 0) break;
            text += c;
        }
        return text;
    }

    // The rest as UTF-16 code units, NUL-terminated where the input has a zero unit.
    std::u16string TakeRestAsUtf16() {
        std::u16string text;
        while (Remaining() >= 2) text += Take<char16_t>();
        return text;
    }

    const uint8_t* Rest() const { return data_ + offset_; }
    size_t Remaining() const { return size_ - offset_; }

  private:
    const uint8_t* data_;
    size_t size_;
    size_t offset_ = 0;
};
