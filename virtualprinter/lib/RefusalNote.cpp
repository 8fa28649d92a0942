#include "RefusalNote.h"

#include <algorithm>

#include "CommandFields.h"
#include "TextDecoder.h"

namespace {

constexpr int kFrame = 2;    // dots of the dashed frame's lines
constexpr int kDash = 6;     // dots of a dash and of the gap after it
constexpr int kPadding = 6;  // dots between the frame and the text
constexpr int kLineGap = 4;  // dots between two lines of text

std::string Utf8Of(const std::vector<TextCharacter>& characters, size_t begin, size_t end) {
    std::string text;
    for (size_t at = begin; at < end; ++at) CommandFields::AppendUtf8(&text, characters[at].code);
    return text;
}

// Text cells a character takes: a wide one two.
size_t Cells(const TextCharacter& character) {
    return character.wide ? 2 : 1;
}

size_t CellsOf(const std::string& utf8) {
    size_t cells = 0;
    for (const TextCharacter& character : TextDecoder::Utf8Characters(utf8))
        cells += Cells(character);
    return cells;
}

// Black dashes along the rectangle's edges: across the top and bottom, down both sides.
void DrawDashedFrame(MonoCanvas* canvas) {
    const int right = canvas->Width() - 1, bottom = canvas->Height() - 1;
    for (int x = 0; x <= right; x += 2 * kDash) {
        const int end = std::min(x + kDash - 1, right);
        canvas->FillRect(x, 0, end, kFrame - 1, true);
        canvas->FillRect(x, bottom - kFrame + 1, end, bottom, true);
    }
    for (int y = 0; y <= bottom; y += 2 * kDash) {
        const int end = std::min(y + kDash - 1, bottom);
        canvas->FillRect(0, y, kFrame - 1, end, true);
        canvas->FillRect(right - kFrame + 1, y, right, end, true);
    }
}

}  // namespace

RefusalNote::RefusalNote(const std::string& what, const std::string& data,
                         const std::string& reason) {
    text_ = "REFUSED " + what;
    if (!data.empty()) {
        const size_t shown = std::min(data.size(), kShownDataBytes);
        text_ += " " + CommandFields::Quoted(reinterpret_cast<const uint8_t*>(data.data()), shown);
        if (shown < data.size()) text_ += "\xE2\x80\xA6";
    }
    text_ += ": " + reason;
}

// Greedy wrapping at spaces; a word longer than a line is cut. The last line kept ends with "…"
// when text is left over.
std::vector<std::string> RefusalNote::Lines(size_t columns) const {
    const std::vector<TextCharacter> codes = TextDecoder::Utf8Characters(text_);
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < codes.size() && lines.size() < kMaxLines) {
        size_t end = at, cells = 0;
        while (end < codes.size() && cells + Cells(codes[end]) <= columns)
            cells += Cells(codes[end++]);
        if (end == at) ++end;  // a character wider than the line still goes on it
        if (end < codes.size()) {
            size_t space = end;
            while (space > at && codes[space].code != U' ') --space;
            if (space > at) end = space;
        }
        lines.push_back(Utf8Of(codes, at, end));
        at = end;
        while (at < codes.size() && codes[at].code == U' ') ++at;
    }
    if (at < codes.size() && !lines.empty()) lines.back() += "\xE2\x80\xA6";
    return lines;
}

MonoCanvas RefusalNote::Drawn(int maxWidth, const TextDrawer& drawText) const {
    const int inset = kFrame + kPadding;
    const int cellWidth = kCellHeight / 2;
    const size_t columns = size_t(std::max(1, (maxWidth - 2 * inset) / cellWidth));
    const std::vector<std::string> lines = Lines(columns);
    size_t widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, CellsOf(line));
    const int rows = int(lines.size());
    MonoCanvas note(int(widest) * cellWidth + 2 * inset,
                    rows * kCellHeight + (rows - 1) * kLineGap + 2 * inset);
    DrawDashedFrame(&note);
    for (int row = 0; row < rows; ++row) {
        drawText(&note, inset, inset + row * (kCellHeight + kLineGap), lines[size_t(row)]);
    }
    return note;
}
