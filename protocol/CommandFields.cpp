/*
 * Turns raw command bytes into text fit for a log: hexadecimal dumps, quoted strings and longer
 * texts with their unprintable bytes escaped. The quoting and line functions all end in Visible,
 * which walks its input one character at a time and relies on Utf8Length to say where each one
 * ends. No state is kept between calls.
 */
#include "CommandFields.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace CommandFields {

void AppendHex(const uint8_t* bytes, size_t count, std::string* out) {
    static const char kDigits[] = "0123456789ABCDEF";
    for (size_t i = 0; i < count; ++i) {
        if (i > 0) *out += ' ';
        *out += kDigits[bytes[i] >> 4];
        *out += kDigits[bytes[i] & 0x0F];
    }
}

std::string Hex(const uint8_t* bytes, size_t length) {
    constexpr size_t kShown = 16;
    std::string text;
    AppendHex(bytes, std::min(length, kShown), &text);
    // The space also stands before the "..." of a longer dump: 20 bytes give sixteen pairs, then
    // "... (20 bytes)". Empty input gives an empty text.
    if (!text.empty()) text += ' ';
    if (length > kShown) text += "... (" + std::to_string(length) + " bytes)";
    return text;
}

// Reads the first byte without looking at `available`, so the caller must have at least one.
size_t Utf8Length(const uint8_t* bytes, size_t available) {
    const uint8_t first = bytes[0];
    if (first < 0x80) return 1;
    // A continuation byte (0x80-0xBF) cannot start a character and falls through to 0.
    const size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 0;
    if (length == 0 || first > 0xF4 || length > available) return 0;
    // Keeps the payload bits of the lead byte: for length 3 the mask is 0x0F, the low four bits of
    // 1110xxxx.
    char32_t code = first & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((bytes[i] & 0xC0) != 0x80) return 0;
        code = code << 6 | (bytes[i] & 0x3F);
    }
    // Overlong forms, surrogates and code points past Unicode are not UTF-8.
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80 decodes to 0, which is below the 0x80 a two-byte form must reach, so it is refused.
    if (code < kSmallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return 0;
    return length;
}

bool IsUtf8(const std::string& text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    for (size_t at = 0; at < text.size();) {
        const size_t length = Utf8Length(bytes + at, text.size() - at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

namespace {

// Appends the bytes with every control byte (C0, DEL, and C1 characters), every byte that is
// not part of a UTF-8 character and every byte in `escaped` as \xNN; `kept` control bytes stay.
std::string Visible(const uint8_t* bytes, size_t length, const char* escaped, char kept) {
    std::string text;
    for (size_t at = 0; at < length;) {
        const size_t size = Utf8Length(bytes + at, length - at);
        // U+0080 to U+009F are valid UTF-8, written C2 80 to C2 9F, so they have to be picked out
        // by their byte pair.
        const bool c1 = size == 2 && bytes[at] == 0xC2 && bytes[at + 1] < 0xA0;
        const bool control = size == 1 && (bytes[at] < 0x20 || bytes[at] == 0x7F);
        // strchr also matches the terminator of `escaped`, so a zero byte never counts as plain.
        // That is why passing 0 as `kept` keeps no control byte at all.
        const bool plain = size == 1 && std::strchr(escaped, bytes[at]) == nullptr;
        if ((size > 1 && !c1) || (size == 1 && plain && (!control || bytes[at] == kept))) {
            text.append(reinterpret_cast<const char*>(bytes + at), size);
            at += size;
            continue;
        }
        // A byte that starts no character has size 0 but still uses up one byte, or the loop would
        // not advance. A C1 pair gives two escapes: C2 85 becomes \xC2\x85.
        for (size_t i = 0; i < std::max<size_t>(size, 1); ++i) {
            char item[8];
            std::snprintf(item, sizeof item, "\\x%02X", bytes[at + i]);
            text += item;
        }
        at += std::max<size_t>(size, 1);
    }
    return text;
}

}  // namespace

std::string Quoted(const uint8_t* bytes, size_t length) {
    return "\"" + Visible(bytes, length, "\"\\", 0) + "\"";
}

void AppendQuotedStart(const uint8_t* bytes, size_t length, std::string* out) {
    // The cut is made in bytes and can fall inside a character, whose leftover bytes then appear
    // as \xNN.
    const size_t shown = std::min(length, kShownBytes);
    *out += Quoted(bytes, shown);
    if (shown < length) *out += "…";
}

std::string VisibleLines(const std::string& text) {
    return Visible(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "", '\n');
}

std::string VisibleText(const std::string& text) {
    return Visible(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "", 0);
}

// The code point is not checked, so it must be a valid one. U+20AC takes the three-byte branch and
// gives E2 82 AC.
void AppendUtf8(std::string* text, char32_t code) {
    if (code < 0x80) {
        *text += char(code);
    } else if (code < 0x800) {
        *text += char(0xC0 | code >> 6);
        *text += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        *text += char(0xE0 | code >> 12);
        *text += char(0x80 | (code >> 6 & 0x3F));
        *text += char(0x80 | (code & 0x3F));
    } else {
        *text += char(0xF0 | code >> 18);
        *text += char(0x80 | (code >> 12 & 0x3F));
        *text += char(0x80 | (code >> 6 & 0x3F));
        *text += char(0x80 | (code & 0x3F));
    }
}

}  // namespace CommandFields
