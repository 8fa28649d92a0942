/*
 * Helpers that turn raw command bytes and decoded characters into text. They keep no state.
 */
#include "CommandFields.h"

#include <algorithm>
#include <cstdio>

namespace CommandFields {

// Each byte becomes two digits and a space, so unshortened text also ends in a space.
std::string Hex(const uint8_t* bytes, size_t length) {
    constexpr size_t kShown = 16;
    std::string text;
    char item[4];
    for (size_t i = 0; i < std::min(length, kShown); ++i) {
        std::snprintf(item, sizeof item, "%02X ", bytes[i]);
        text += item;
    }
    // Twenty bytes give sixteen pairs, then "... (20 bytes)".
    if (length > kShown) text += "... (" + std::to_string(length) + " bytes)";
    return text;
}

// Bytes from 0x80 up pass through unchanged, so the result need not be valid UTF-8.
std::string Quoted(const uint8_t* bytes, size_t length) {
    std::string text = "\"";
    for (size_t i = 0; i < length; ++i) {
        const uint8_t byte = bytes[i];
        if (byte >= 0x20 && byte != '"' && byte != '\\') {
            text += char(byte);
        } else {
            // A line feed becomes the four characters \x0A.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        }
    }
    return text + "\"";
}

// U+20AC, for example, takes the three-byte branch and becomes E2 82 AC.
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
