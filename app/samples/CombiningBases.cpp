/*
 * Decides whether a code point is printed alone or behind a base character. The diacritical marks
 * are handled by a rule of their own; after that a table of ranges is searched in order and the
 * first entry that accepts the code point supplies the base. Whatever no entry accepts is printed
 * alone.
 */
#include "samples/CombiningBases.h"

#include <algorithm>
#include <vector>

namespace {

// Combining marks and the base each is printed on. Code points listed in `except` are not marks
// (or not ones that take this base) and print alone.
struct CombiningMarks {
    // Both ends of a range are included, so a single code point is written as a pair of equal
    // values.
    std::vector<std::pair<char32_t, char32_t>> ranges;
    std::vector<char32_t> except;
    char16_t base;
};

const std::vector<CombiningMarks>& combiningMarks() {
    // Built on the first call and shared by later ones, since a block page asks for one character
    // after another.
    static const std::vector<CombiningMarks> marks = {
        {{{0x0483, 0x0489}}, {}, u'a'},
        {{{0x0591, 0x05C7}}, {0x05BE, 0x05C0, 0x05C3, 0x05C6}, 0x05D0},
        {{{0x0610, 0x061A},
          {0x064B, 0x065F},
          {0x0670, 0x0670},
          {0x06D6, 0x06DC},
          {0x06DF, 0x06E4},
          {0x06E7, 0x06E8},
          {0x06EA, 0x06ED}},
         {},
         0x0640},
        {{{0x0711, 0x0711}, {0x0730, 0x074A}}, {}, 0x072B},
        {{{0x07A6, 0x07B0}}, {}, 0x0784},
        {{{0x0816, 0x082D}}, {0x081A, 0x0824, 0x0828}, 0x0814},
        {{{0x0898, 0x089F}}, {}, 0x0887},
        {{{0x08CA, 0x08FF}}, {0x08E2}, 0x08AD},
        {{{0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E}}, {}, 0x0E4F},
        {{{0x0EB1, 0x0EB1}, {0x0EB4, 0x0EBC}, {0x0EC8, 0x0ECE}}, {}, 0x0ED0},
        {{{0x135D, 0x135F}}, {}, 0x1320},
        {{{0x1AB0, 0x1ACE},
          {0x1DC0, 0x1DFF},
          {0x20D0, 0x20F0},
          {0x2DE0, 0x2DFF},
          {0xA6F0, 0xA6F1},
          {0xFE20, 0xFE2F}},
         {},
         u'-'},
        {{{0x1CD0, 0x1CE8}}, {0x1CD3, 0x1CED, 0x1CF4, 0x1CF7, 0x1CF8, 0x1CF9}, 0x1CE9},
        {{{0xA66F, 0xA672}, {0xA674, 0xA67D}, {0xA69E, 0xA69F}}, {}, 0xA69B},
    };
    return marks;
}

bool contains(const CombiningMarks& marks, char32_t c) {
    const auto inRange = [c](const auto& range) { return c >= range.first && c <= range.second; };
    // An exception counts only within its own entry: 0x05BE lies in 0x0591 to 0x05C7 but is listed
    // in `except`, so that entry refuses it.
    return std::any_of(marks.ranges.begin(), marks.ranges.end(), inRange) &&
           std::find(marks.except.begin(), marks.except.end(), c) == marks.except.end();
}

}  // namespace

std::u16string unicodeSampleText(char32_t c) {
    // One char16_t holds code points up to 0xFFFF, so callers must stay within that; the table's
    // highest range ends at 0xFE2F.
    const char16_t mark = static_cast<char16_t>(c);
    // The combining diacritical marks alternate their base: "a" under even, "A" under odd.
    if (c >= 0x0300 && c <= 0x036F) return {c % 2 == 0 ? u'a' : u'A', mark};
    for (const CombiningMarks& marks : combiningMarks()) {
        if (contains(marks, c)) return {marks.base, mark};
    }
    return {mark};
}
