/*
 * Resolves a paragraph's embedding levels once, at construction, and separately turns span levels
 * supplied by the caller into a left-to-right order of span indices.
 */
#include "BidiParagraph.h"

#include <fribidi.h>

#include <algorithm>
#include <numeric>

BidiParagraph::BidiParagraph(const std::u32string& text) : levels_(text.size(), 0) {
    if (text.empty()) return;
    const FriBidiStrIndex length = static_cast<FriBidiStrIndex>(text.size());
    const FriBidiChar* characters = reinterpret_cast<const FriBidiChar*>(text.data());
    std::vector<FriBidiCharType> types(text.size());
    std::vector<FriBidiBracketType> brackets(text.size());
    std::vector<FriBidiLevel> levels(text.size());
    fribidi_get_bidi_types(characters, length, types.data());
    fribidi_get_bracket_types(characters, length, types.data(), brackets.data());
    // Neutral on input; the call below replaces it with the direction resolved from the text.
    FriBidiParType direction = FRIBIDI_PAR_ON;
    if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), length, &direction,
                                            levels.data()) == 0) {
        // A result of 0 means failure: the zero levels set at construction stay, so the paragraph
        // reads left to right.
        return;
    }
    rightToLeft_ = FRIBIDI_IS_RTL(direction);
    std::copy(levels.begin(), levels.end(), levels_.begin());
}

std::vector<size_t> BidiParagraph::VisualOrder(const std::vector<int>& spanLevels) {
    std::vector<size_t> order(spanLevels.size());
    std::iota(order.begin(), order.end(), 0);
    if (spanLevels.empty()) return order;
    const int highest = *std::max_element(spanLevels.begin(), spanLevels.end());
    // Starts above the highest level, so without an odd level no pass runs and the order stays
    // logical.
    int lowestOdd = highest + 1;
    for (const int level : spanLevels) {
        if (level % 2 == 1) lowestOdd = std::min(lowestOdd, level);
    }
    // Levels 0, 1, 2, 2: the pass for 2 gives order 0, 1, 3, 2, then the pass for 1 gives 0, 2, 3,
    // 1.
    for (int level = highest; level >= lowestOdd; --level) {
        for (size_t i = 0; i < order.size();) {
            if (spanLevels[order[i]] < level) {
                ++i;
                continue;
            }
            size_t end = i;
            while (end < order.size() && spanLevels[order[end]] >= level) ++end;
            std::reverse(order.begin() + static_cast<long>(i),
                         order.begin() + static_cast<long>(end));
            i = end;
        }
    }
    return order;
}
