#pragma once

#include <functional>
#include <string>
#include <vector>

#include "MonoCanvas.h"

// The mark the virtual printer puts on its paper where it refused a command: "REFUSED", what was
// refused and why, in small text inside a dashed frame, so that the refusal shows on the roll at
// once and nobody takes the mark for printed matter.
class RefusalNote {
  public:
    // Text cells of the note are this tall and half as wide.
    static constexpr int kCellHeight = 18;
    // At most this many lines; a longer reason ends with "…".
    static constexpr size_t kMaxLines = 6;
    // At most this many bytes of the refused data are quoted.
    static constexpr size_t kShownDataBytes = 24;

    // `what` is the refused command's name ("EAN13"), `data` what it carried (may be empty).
    RefusalNote(const std::string& what, const std::string& data, const std::string& reason);

    // The note as one line of text, for the job's text file.
    const std::string& Text() const { return text_; }
    // Draws a line of UTF-8 text with its top-left corner at (x, y) in cells kCellHeight tall.
    using TextDrawer =
        std::function<void(MonoCanvas* target, int x, int y, const std::string& utf8)>;
    // The note at most `maxWidth` dots wide, its text wrapped at spaces to fit.
    MonoCanvas Drawn(int maxWidth, const TextDrawer& drawText) const;

  private:
    std::vector<std::string> Lines(size_t columns) const;

    std::string text_;
};
