#pragma once

#include <array>

// The printer's single-byte character code tables (ESC t n): bytes 0x00-0x7F are ASCII, the upper
// half comes from the table. Tables are read through iconv.
struct CodeTable {
    int number;           // n of ESC t n
    const char* name;     // as printers' manuals call it ("PC437")
    const char* charset;  // iconv's name for it
};

// The table selected by `number`, or null when this printer has none by that number.
const CodeTable* FindCodeTable(int number);

// The Unicode code point of every byte in the table; U+FFFD where the table has no character.
std::array<char32_t, 256> CodePoints(const CodeTable& table);
