#pragma once

#include <vector>

// A Unicode block as the "UnicodeTest" category lists it: the item's text, and the first and
// last code points it prints (each row of the page is one aligned group of 16).
struct UnicodeBlock {
    const char* item;
    char32_t first;
    char32_t last;
};

// The 160 blocks in the order the catalogue lists them.
const std::vector<UnicodeBlock>& unicodeBlocks();
