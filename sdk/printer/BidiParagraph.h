#pragma once

#include <string>
#include <vector>

// The embedding levels of one paragraph by the Unicode bidirectional algorithm (FriBiDi): odd
// levels run right to left. The paragraph's own direction comes from its first strong
// character, left to right when it has none.
class BidiParagraph {
  public:
    explicit BidiParagraph(const std::u32string& text);

    bool RightToLeft() const { return rightToLeft_; }
    int Level(size_t index) const { return levels_[index]; }

    // The visual order, left to right, of spans with the given levels: the rule that reverses
    // every stretch at or above each odd-or-higher level, from the highest down.
    static std::vector<size_t> VisualOrder(const std::vector<int>& spanLevels);

  private:
    bool rightToLeft_ = false;
    std::vector<int> levels_;
};
