#pragma once

#include <string>
#include <vector>

// Where a paragraph may break into lines by the Unicode line-breaking rules (ICU's line break
// iterator, which also finds the word boundaries of Thai, Lao, Khmer and Myanmar text, written
// without spaces, from its dictionaries).
class LineBreaks {
  public:
    explicit LineBreaks(const std::u32string& text);

    // Whether a line may start at character `index` (0 < index < size).
    bool AllowedBefore(size_t index) const { return allowed_[index] != 0; }
    // Whether a line must start there (a line or paragraph separator inside the text).
    bool RequiredBefore(size_t index) const { return required_[index] != 0; }

  private:
    std::vector<char> allowed_;
    std::vector<char> required_;
};
