#pragma once

#include <string>

// The text printed for one code point of a Unicode block page: the character alone, or, for a
// combining mark, a base character followed by the mark, so the mark has something to sit on.
std::u16string unicodeSampleText(char32_t codePoint);
