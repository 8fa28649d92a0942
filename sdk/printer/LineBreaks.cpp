#include "LineBreaks.h"

#include <unicode/ubrk.h>
#include <unicode/utf16.h>

LineBreaks::LineBreaks(const std::u32string& text)
    : allowed_(text.size() + 1, 0), required_(text.size() + 1, 0) {
    // ICU counts in UTF-16 units: keep which character each unit starts.
    std::u16string units;
    std::vector<size_t> characterAt;
    units.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        if (c > 0xFFFF) {
            units.push_back(static_cast<char16_t>(U16_LEAD(c)));
            units.push_back(static_cast<char16_t>(U16_TRAIL(c)));
            characterAt.push_back(i);
        } else {
            units.push_back(static_cast<char16_t>(c));
        }
        characterAt.push_back(i);
    }
    characterAt.push_back(text.size());
    UErrorCode status = U_ZERO_ERROR;
    UBreakIterator* breaks = ubrk_open(UBRK_LINE, "", reinterpret_cast<const UChar*>(units.data()),
                                       static_cast<int32_t>(units.size()), &status);
    if (U_FAILURE(status)) return;
    for (int32_t at = ubrk_next(breaks); at != UBRK_DONE; at = ubrk_next(breaks)) {
        const size_t index = characterAt[static_cast<size_t>(at)];
        allowed_[index] = 1;
        required_[index] = ubrk_getRuleStatus(breaks) >= UBRK_LINE_HARD ? 1 : 0;
    }
    ubrk_close(breaks);
}
