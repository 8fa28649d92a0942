#pragma once

#include <iconv.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "CodeTables.h"

// One printed character: its Unicode code point, whether it takes a double-byte (24-dot wide)
// cell, and, for a double-byte code of the GBK mode, its two bytes (so a user-defined character
// stored under them can be printed instead).
struct TextCharacter {
    char32_t code;
    bool wide;
    uint16_t gbkCode;
};

// Decodes printed bytes in the printer's current text mode: single-byte (in the selected code
// table, PC437 at first), GBK or UTF-8. Keeps an incomplete character between calls, since text
// may arrive in pieces.
class TextDecoder {
  public:
    enum class Mode { SingleByte, Gbk, Utf8 };

    TextDecoder();
    ~TextDecoder();
    TextDecoder(const TextDecoder&) = delete;
    TextDecoder& operator=(const TextDecoder&) = delete;

    // The characters of a UTF-8 text as a printer draws them, each knowing whether it is wide;
    // invalid bytes become U+FFFD.
    static std::vector<TextCharacter> Utf8Characters(const std::string& utf8);
    // Their code points alone.
    static std::vector<char32_t> Utf8CodePoints(const std::string& utf8);

    void SetMode(Mode mode);
    // The table single-byte text is read in.
    void SetCodeTable(const CodeTable& table);
    Mode CurrentMode() const { return mode_; }
    void Decode(const uint8_t* bytes, size_t length, std::vector<TextCharacter>* out);
    // Drops a character left incomplete (a command came between its bytes).
    void Reset() { held_.clear(); }
    // Whether the first bytes of a character wait for the rest.
    bool Holding() const { return !held_.empty(); }

  private:
    void DecodeGbk(uint8_t byte, std::vector<TextCharacter>* out);
    void DecodeUtf8(uint8_t byte, std::vector<TextCharacter>* out);
    char32_t GbkToUnicode(uint8_t first, uint8_t second);

    Mode mode_ = Mode::Gbk;
    std::array<char32_t, 256> singleByte_;
    std::vector<uint8_t> held_;
    iconv_t gbk_;
};
