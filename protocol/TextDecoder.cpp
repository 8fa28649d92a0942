#include "TextDecoder.h"

#include <utility>

namespace {

constexpr char32_t kReplacement = U'\uFFFD';

// UTF-8 text takes a double-byte cell where East Asian text is full width (Hangul, CJK and its
// symbols, kana, full-width forms); alphabets, their marks, box drawing and blocks stay in
// single-byte cells, so frames line up with the text inside them.
bool Wide(char32_t code) {
    // Both ends are inclusive. The full-width forms stop at U+FF60, so half-width katakana such as
    // U+FF71 stay narrow.
    constexpr std::pair<char32_t, char32_t> kWideRanges[] = {
        {0x1100, 0x115F}, {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF},
        {0x4E00, 0x9FFF}, {0xA000, 0xA4CF}, {0xAC00, 0xD7A3}, {0xF900, 0xFAFF},
        {0xFE30, 0xFE4F}, {0xFF00, 0xFF60}, {0xFFE0, 0xFFE6}, {0x20000, 0x3FFFD},
    };
    for (const auto& range : kWideRanges) {
        if (code >= range.first && code <= range.second) return true;
    }
    return false;
}

// PC437, the table a printer starts with; read once.
const std::array<char32_t, 256>& DefaultCodePoints() {
    // Built on first use and then shared; code table 0 must exist, as the result is dereferenced
    // unchecked.
    static const std::array<char32_t, 256> codes = CodePoints(*FindCodeTable(0));
    return codes;
}

}  // namespace

// A failed iconv_open leaves gbk_ at -1, and double-byte codes then decode to U+FFFD. Naming the
// byte order keeps a byte order mark out of the output.
TextDecoder::TextDecoder()
    : singleByte_(DefaultCodePoints()), gbk_(iconv_open("UTF-32LE", "GBK")) {}

TextDecoder::~TextDecoder() {
    if (gbk_ != iconv_t(-1)) iconv_close(gbk_);
}

void TextDecoder::SetMode(Mode mode) {
    if (mode != mode_) held_.clear();
    mode_ = mode;
}

void TextDecoder::SetCodeTable(const CodeTable& table) {
    singleByte_ = table.number == 0 ? DefaultCodePoints() : CodePoints(table);
}

void TextDecoder::Decode(const uint8_t* bytes, size_t length, std::vector<TextCharacter>* out) {
    for (size_t i = 0; i < length; ++i) {
        switch (mode_) {
            case Mode::SingleByte:
                // A single-byte character takes a narrow cell whatever its code point.
                out->push_back({singleByte_[bytes[i]], false, 0});
                break;
            case Mode::Gbk:
                DecodeGbk(bytes[i], out);
                break;
            case Mode::Utf8:
                DecodeUtf8(bytes[i], out);
                break;
        }
    }
}

void TextDecoder::DecodeGbk(uint8_t byte, std::vector<TextCharacter>* out) {
    if (held_.empty()) {
        if (byte >= 0x81 && byte <= 0xFE) {
            held_.push_back(byte);
        } else {
            // 0x80 and 0xFF cannot start a pair, so each becomes a narrow U+FFFD.
            out->push_back({byte < 0x80 ? char32_t(byte) : kReplacement, false, 0});
        }
        return;
    }
    const uint8_t first = held_[0];
    held_.clear();
    // The second byte is taken whatever it is, and the pair is recorded even if it has no Unicode
    // value, so a user-defined character can still be found. B0 A1 gives U+554A with gbkCode
    // 0xB0A1.
    out->push_back({GbkToUnicode(first, byte), true, uint16_t(first << 8 | byte)});
}

char32_t TextDecoder::GbkToUnicode(uint8_t first, uint8_t second) {
    if (gbk_ == iconv_t(-1)) return kReplacement;
    char in[2] = {char(first), char(second)};
    char32_t code = 0;
    char* inPointer = in;
    size_t inLeft = 2;
    char* outPointer = reinterpret_cast<char*>(&code);
    size_t outLeft = sizeof code;
    // Returns the converter to its initial state, so nothing from an earlier pair affects this
    // one.
    iconv(gbk_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(gbk_, &inPointer, &inLeft, &outPointer, &outLeft) == size_t(-1)) return kReplacement;
    return code;
}

void TextDecoder::DecodeUtf8(uint8_t byte, std::vector<TextCharacter>* out) {
    if (held_.empty()) {
        if (byte < 0x80) {
            out->push_back({byte, false, 0});
        } else if (byte >= 0xC2 && byte <= 0xF4) {
            held_.push_back(byte);
        } else {
            out->push_back({kReplacement, true, 0});
        }
        return;
    }
    if ((byte & 0xC0) != 0x80) {
        held_.clear();
        out->push_back({kReplacement, true, 0});
        // The byte that broke the character may start the next: E4 41 gives U+FFFD, then A. held_
        // is empty now, so this recurses only once.
        DecodeUtf8(byte, out);
        return;
    }
    held_.push_back(byte);
    const uint8_t lead = held_[0];
    const size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (held_.size() < needed) return;
    // The shift leaves the lead's data bits. For E4 B8 AD, needed is 3 and the mask 0x0F: 4, then
    // 0x138, then 0x4E2D.
    char32_t code = lead & (0x7F >> needed);
    for (size_t i = 1; i < needed; ++i) code = code << 6 | (held_[i] & 0x3F);
    held_.clear();
    out->push_back({code, Wide(code), 0});
}

std::vector<TextCharacter> TextDecoder::Utf8Characters(const std::string& utf8) {
    TextDecoder decoder;
    decoder.SetMode(Mode::Utf8);
    std::vector<TextCharacter> characters;
    decoder.Decode(reinterpret_cast<const uint8_t*>(utf8.data()), utf8.size(), &characters);
    return characters;
}

std::vector<char32_t> TextDecoder::Utf8CodePoints(const std::string& utf8) {
    std::vector<char32_t> codes;
    for (const TextCharacter& character : Utf8Characters(utf8)) codes.push_back(character.code);
    return codes;
}
