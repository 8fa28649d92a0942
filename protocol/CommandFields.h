#pragma once

#include <cstdint>
#include <string>

// Reading a command's parameters, and writing what it carried into the log.
namespace CommandFields {

// Two bytes, low byte first.
inline int Word(const uint8_t* p) {
    return p[0] | p[1] << 8;
}
// Two bytes, high byte first (the rectangle and double-QR records).
inline int BigWord(const uint8_t* p) {
    return p[0] << 8 | p[1];
}
inline int SignedWord(const uint8_t* p) {
    return int16_t(uint16_t(Word(p)));
}
// Parameters given either as 0, 1, 2 or as the digits '0', '1', '2'.
inline int DigitOrValue(uint8_t value) {
    return value >= 0x30 ? value - 0x30 : value;
}

// Appends `count` bytes in hexadecimal, one space between them: "1B 40".
void AppendHex(const uint8_t* bytes, size_t count, std::string* out);
// The first bytes in hexadecimal for the log, "1B 40 ", with the count when there are more.
std::string Hex(const uint8_t* bytes, size_t length);
// Bytes as a quoted text, control bytes (C0, DEL and C1), quotes, backslashes and bytes that
// are not UTF-8 escaped as \xNN, so the text is valid UTF-8 and nothing in it acts on a terminal.
std::string Quoted(const uint8_t* bytes, size_t length);
inline std::string Quoted(const std::string& bytes) {
    return Quoted(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}
// The most bytes of a code's data or a text an explanation shows; longer ones end with "…".
constexpr size_t kShownBytes = 64;
// Appends the bytes quoted as Quoted does, their first kShownBytes with "…" when there are more.
void AppendQuotedStart(const uint8_t* bytes, size_t length, std::string* out);
// The same for a text file: line ends kept, quotes and backslashes as they are.
std::string VisibleLines(const std::string& text);
// The same for one line of text shown on a terminal: line breaks escaped too.
std::string VisibleText(const std::string& text);
// The length of the UTF-8 character at `bytes` (1-4), or 0 when the bytes there are not one.
size_t Utf8Length(const uint8_t* bytes, size_t available);
bool IsUtf8(const std::string& text);
void AppendUtf8(std::string* text, char32_t code);

}  // namespace CommandFields
